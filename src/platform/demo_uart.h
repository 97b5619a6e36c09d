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

// The same generator, but RI sends "Kestrova\r\n" as 9600-baud UART (8 data
// bits, no parity, one stop bit) again and again with 1 ms of idle between:
// idle and mark leave the bit clear, as an RS-232 line does on a modem
// input.
uint8_t UartDemoLevels(uint64_t time_ns);
inline constexpr char kUartDemoText[] = "Kestrova\r\n";
inline constexpr uint32_t kUartDemoBaud = 9600;

std::unique_ptr<TSimUart> MakeUartDemoUart(TSimUart::TTimeMode mode = TSimUart::TTimeMode::Real);

}  // namespace kestrova
