#pragma once
// Real-time priority for the recording thread, so that the scheduler does
// not cut gaps into a trace: SCHED_FIFO where the system grants it (root,
// CAP_SYS_NICE or an RLIMIT_RTPRIO), normal priority where it does not.
#include <string>

namespace kestrova {

enum class TScheduling {
  Normal,             // refused, or never asked for
  Realtime,           // SCHED_FIFO, not throttled
  RealtimeThrottled,  // SCHED_FIFO, but the kernel takes a share of every period
};

// Every system call involved; tests put fakes in their place.
struct TSchedSysCalls {
  // Makes the calling thread SCHED_FIFO at this priority: 0, else the errno value.
  int (*SetFifo)(int priority);
  // /proc/sys/kernel/sched_rt_runtime_us: -1 when real-time threads run
  // unthrottled, else the µs of each period they may have.
  long long (*RtRuntimeUs)();
  // Same for sched_rt_period_us.
  long long (*RtPeriodUs)();

  static const TSchedSysCalls& Real();
  // Never asks: what the tests and the simulated UART run with.
  static const TSchedSysCalls& Never();
};

// Asks for real-time priority for the calling thread; what was obtained.
TScheduling RaiseThisThread(const TSchedSysCalls& sys);
// What a recording thread would obtain, asked on a short-lived thread so
// that the caller's own priority stays as it is.
TScheduling ProbeScheduling(const TSchedSysCalls& sys);
// For the access line, e.g. "приоритет реального времени".
std::string SchedulingText(TScheduling s);

}  // namespace kestrova
