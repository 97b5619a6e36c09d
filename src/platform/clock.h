#pragma once
// The time sources the timer and the capture read, behind one interface so a
// simulated UART can drive them with virtual time and tests stay exact.
#include <cstdint>
#include <optional>

namespace kestrova {

class IClock {
 public:
  virtual ~IClock() = default;
  // Millisecond tick count, wrapping at 2^32; compare unsigned differences.
  virtual uint32_t TickCount() = 0;
  // Performance counter and its rate in counts per second.
  virtual int64_t PerformanceCounter() = 0;
  virtual int64_t PerformanceFrequency() = 0;
  // Whether the processor has a time-stamp counter, and its reading.
  virtual bool HasTSC() = 0;
  virtual uint64_t ReadTSC() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  // A clock that no time service slews (CLOCK_MONOTONIC_RAW), in ns; the
  // performance counter where there is none other.
  virtual int64_t RawNanoseconds() {
    return static_cast<int64_t>(static_cast<long double>(PerformanceCounter()) * 1e9L / PerformanceFrequency());
  }
  // The time-stamp counter's rate as the kernel converts it, counts per µs;
  // nothing when the kernel does not say.
  virtual std::optional<double> KernelTscRate() { return std::nullopt; }
};

// The machine's own clocks: CLOCK_MONOTONIC in nanoseconds as the performance
// counter, CPUID/RDTSC for the time-stamp counter, nanosleep, and the
// perf_event page's TSC conversion (time_mult, time_shift) where the kernel
// grants it and sets cap_user_time.
IClock& SystemClock();

}  // namespace kestrova
