#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#include "platform/numeric.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KESTROVA_X86 1
#endif

namespace kestrova {
namespace {

class TSystemClock final : public IClock {
 public:
  uint32_t TickCount() override { return GetTickCount(); }
  int64_t PerformanceCounter() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  }
  int64_t PerformanceFrequency() override { return 1000000000; }
  bool HasTSC() override {
#ifdef KESTROVA_X86
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (edx & (1u << 4)) != 0;
#else
    return false;
#endif
  }
  uint64_t ReadTSC() override {
#ifdef KESTROVA_X86
    return __rdtsc();
#else
    return 0;
#endif
  }
  void SleepMs(uint32_t ms) override {
    timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    timespec rem;
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
  }
};

}  // namespace

IClock& SystemClock() {
  static TSystemClock clock;
  return clock;
}

}  // namespace kestrova
