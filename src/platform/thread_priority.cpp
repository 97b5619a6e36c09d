/*
 * Asks the kernel for SCHED_FIFO through a table of function pointers and reports what the thread
 * got. RaiseThisThread changes the thread that calls it; ProbeScheduling runs it on a temporary
 * thread and passes the answer back. A refusal is an ordinary result, not an error.
 */
#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "platform/i18n.h"

namespace kestrova {
namespace {

// Above every normal thread, below the kernel's interrupt threads (50), so a
// busy recording loop never holds up the interrupts the drivers need.
constexpr int kRecordingPriority = 10;

int RealSetFifo(int priority) {
  sched_param p{};
  p.sched_priority = priority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}

// A file that can't be opened or doesn't begin with a number gives the fallback, so an unreadable
// runtime (-1) counts as unthrottled.
long long ReadProcNumber(const char* path, long long fallback) {
  std::ifstream f(path);
  long long v;
  return f >> v ? v : fallback;
}
long long RealRtRuntimeUs() { return ReadProcNumber("/proc/sys/kernel/sched_rt_runtime_us", -1); }
long long RealRtPeriodUs() { return ReadProcNumber("/proc/sys/kernel/sched_rt_period_us", 1000000); }

int RefuseFifo(int) { return EPERM; }
long long Unthrottled() { return -1; }
long long DefaultPeriod() { return 1000000; }

}  // namespace

const TSchedSysCalls& TSchedSysCalls::Real() {
  static const TSchedSysCalls sys{RealSetFifo, RealRtRuntimeUs, RealRtPeriodUs};
  return sys;
}

const TSchedSysCalls& TSchedSysCalls::Never() {
  static const TSchedSysCalls sys{RefuseFifo, Unthrottled, DefaultPeriod};
  return sys;
}

TScheduling RaiseThisThread(const TSchedSysCalls& sys) {
  if (sys.SetFifo(kRecordingPriority) != 0) return TScheduling::Normal;
  const long long runtime = sys.RtRuntimeUs();
  // A runtime of 950000 in a period of 1000000 is throttled; a negative one, or one as long as the
  // period, holds nothing back.
  return runtime < 0 || runtime >= sys.RtPeriodUs() ? TScheduling::Realtime : TScheduling::RealtimeThrottled;
}

TScheduling ProbeScheduling(const TSchedSysCalls& sys) {
  TScheduling s = TScheduling::Normal;
  // The join ends the write to s before s is returned.
  std::thread([&] { s = RaiseThisThread(sys); }).join();
  return s;
}

std::string SchedulingText(TScheduling s) {
  switch (s) {
    case TScheduling::Realtime:
      return Tr("приоритет реального времени");
    case TScheduling::RealtimeThrottled:
      return Tr("реальное время с ограничением ядра");
    case TScheduling::Normal:
      break;
  }
  return Tr("обычный приоритет");
}

}  // namespace kestrova
