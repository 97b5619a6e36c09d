#pragma once
// A simulated UART with lively inputs for the demo program: CTS a 1 kHz
// square wave, DSR a 400 µs pulse every 1.6 ms and also wired to DTR as a
// loop-back plug would (so holding DTR holds DSR up), RI a 100 µs pulse
// every 2.5 ms, DCD toggling every 3.7 ms. A capture with the default
// settings (trigger on DCD, 10 ms) starts within 3.7 ms and shows edges on
// every row.
#include <cstdint>
#include <memory>

#include "platform/sim_uart.h"

namespace kestrova {

// The generator's input levels at a time in ns, before the DTR wiring.
uint8_t DemoLevels(uint64_t time_ns);

std::unique_ptr<TSimUart> MakeDemoUart(TSimUart::TTimeMode mode = TSimUart::TTimeMode::Real);

}  // namespace kestrova
