/*
 * Reads the machine's clocks for IClock through one stateless object shared by the whole process.
 * The time-stamp counter is reachable only on x86, and the kernel's conversion of it only on Linux
 * there; otherwise the answers are false, zero or nothing, so HasTSC has to be asked before
 * ReadTSC means anything.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#if defined(__linux__)
#include <linux/perf_event.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/numeric.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KESTROVA_X86 1
#endif

namespace kestrova {
namespace {

#if defined(__linux__) && defined(KESTROVA_X86)
// ns = tsc * time_mult >> time_shift on the page of any event of this
// process; a dummy software event is enough, and is what the most
// restrictive perf_event_paranoid still may grant.
std::optional<double> PerfTscRate() {
  perf_event_attr attr{};
  attr.type = PERF_TYPE_SOFTWARE;
  attr.size = sizeof attr;
  attr.config = PERF_COUNT_SW_DUMMY;
  attr.disabled = 1;
  attr.exclude_kernel = 1;
  attr.exclude_hv = 1;
  // Pid 0 and cpu -1 select the calling process on whichever processor it runs.
  const int fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
  if (fd < 0) return std::nullopt;
  const long page = sysconf(_SC_PAGESIZE);
  void* map = mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_SHARED, fd, 0);
  // The mapping outlives the descriptor, so it can be closed before the result is checked.
  close(fd);
  if (map == MAP_FAILED) return std::nullopt;
  const volatile perf_event_mmap_page* pg = static_cast<perf_event_mmap_page*>(map);
  bool cap = false;
  uint32_t mult = 0;
  uint16_t shift = 0;
  uint32_t seq;
  do {  // the page's seqlock
    // A lock value that changed during the copy means the kernel was updating the page; repeating
    // keeps mult and shift from the same update.
    seq = pg->lock;
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    cap = pg->cap_user_time;
    mult = pg->time_mult;
    shift = pg->time_shift;
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
  } while (pg->lock != seq);
  munmap(map, static_cast<size_t>(page));
  if (!cap || mult == 0) return std::nullopt;
  // A count lasts mult / 2^shift ns, so a shift of 10 and a mult of 512 make 0.5 ns, or 2000
  // counts per µs.
  return static_cast<double>(1000.0L * static_cast<long double>(uint64_t{1} << shift) / mult);
}
#else
std::optional<double> PerfTscRate() { return std::nullopt; }
#endif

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
    // Bit 4 of EDX in CPUID leaf 1 is the time-stamp counter flag.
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
  int64_t RawNanoseconds() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  }
  std::optional<double> KernelTscRate() override { return PerfTscRate(); }
  void SleepMs(uint32_t ms) override {
    // Split because nanosleep rejects a nanosecond part of a full second or more: 2500 ms becomes
    // 2 s and 500000000 ns.
    timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // Receives the time left when a signal interrupts, so the sleep resumes without starting over.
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
