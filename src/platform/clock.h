#pragma once
// The time sources the timer and the capture read, behind one interface so a
// simulated UART can drive them with virtual time and tests stay exact.
#include <cstdint>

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
};

// The machine's own clocks: CLOCK_MONOTONIC in nanoseconds as the performance
// counter, CPUID/RDTSC for the time-stamp counter, nanosleep.
IClock& SystemClock();

}  // namespace kestrova
