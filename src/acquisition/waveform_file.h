#pragma once
// Waveform files: the input levels of the simulated UART over its virtual
// time, so that a capture can be run again anywhere with the same result.
//
// A text file, one statement a line; '#' starts a comment; blank lines are
// ignored. Statements:
//
//   TIME LEVELS     from TIME on the input lines are LEVELS. TIME is a
//                   decimal number of microseconds since the start of the
//                   capture (the moment Start is clicked), optionally with a
//                   unit: 1500, 1500us, 1.5ms, 0.0015s, 1500000ns. Times
//                   must rise strictly. LEVELS names the active lines: "-"
//                   for none, or line names joined by '+' (CTS+DCD, any
//                   letter case), or the line bits in hexadecimal after 0x
//                   (0x90 = DCD and CTS; only the bits 0x10 to 0x80 are
//                   lines).
//   cost_ns N       virtual time one port access takes, 1 or more (default
//                   500 ns).
//   pump_ns N       virtual time one run of the message pump takes while the
//                   capture waits (default 100000 ns).
//   tsc N           the processor has a time-stamp counter of N counts per
//                   µs (default: none, the 1 GHz performance counter counts).
//   loop OUT IN     the input line IN follows the output line OUT (RTS or
//                   DTR), as a loop-back plug would make it; ORed with the
//                   levels.
//
// Lines are inactive until the first statement that sets them. The arming
// delay takes the first 1000 ms, so changes meant to fall into the recording
// come after 1000000 µs.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "acquisition/text_file.h"
#include "platform/sim_uart.h"

namespace kestrova {

// A waveform file that cannot be read.
class EWaveformError : public ELineError {
 public:
  using ELineError::ELineError;
};

struct TWaveformLoop {
  uint8_t Output;  // MCR bit: 0x01 DTR, 0x02 RTS
  uint8_t Input;   // line bit 0x10..0x80
};

constexpr uint64_t kDefaultPumpNs = 100000;

struct TWaveform {
  std::vector<TLevelChange> Changes;
  uint32_t CostNs = TSimUart::kDefaultAccessCostNs;
  uint64_t PumpNs = kDefaultPumpNs;
  std::optional<uint32_t> TscPerUs;
  std::vector<TWaveformLoop> Loops;

  // Levels in force at a time (for checks and tests).
  uint8_t LevelsAt(double time_us) const;
  // Gives the access cost, the counter and the wiring to a simulated UART;
  // the counter must be there before a timer is made on the UART's clock.
  void Configure(TSimUart& uart) const;
  // Starts the levels: time 0 of the file is the UART's time now, which is
  // returned (ns).
  uint64_t Start(TSimUart& uart) const;
};

constexpr size_t kWaveformMaxChanges = size_t{1} << 24;
constexpr double kWaveformMaxTimeUs = 1e12;

TWaveform ParseWaveform(std::istream& is);
// Also names the file in the message.
TWaveform ReadWaveformFile(const std::string& path);

}  // namespace kestrova
