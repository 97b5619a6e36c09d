#pragma once
// One capture run, without the window: programs the UART, waits the arming
// delay and the trigger, records every change of the modem status register
// with its time stamp, and closes. The window keeps its controls, the status
// text and the redraw; it reaches the capture through ICaptureHost.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "acquisition/trace.h"
#include "platform/clock.h"
#include "platform/com_device.h"
#include "platform/high_res_timer.h"
#include "platform/small_port.h"
#include "platform/thread_priority.h"

namespace kestrova {

struct TCaptureSettings {
  uint16_t PortAddress = 0;  // base address B of the UART
  std::string DeviceName;    // the selected port item ("COM1".."COM4"), empty when none
  uint32_t CaptureTime = 50; // ms
  uint8_t HoldMask = 0;      // HoldMask(): RTS 0x02, DTR 0x01
  uint8_t TriggerMask = 0;   // TriggerMask(): lines whose change starts the recording
  // Recording starts right after the arming delay, with no trigger wait and
  // whatever TriggerMask says; for callers that have no Stop to end a wait.
  bool SkipTriggerWait = false;
};

// What the recording thread publishes while it records, for a window or a
// terminal to show: S0 once, then the trace's own length per change.
class TRecordingProgress {
 public:
  // S0 has been taken: the recording loop is about to start.
  bool Started() const { return started_.load(std::memory_order_acquire); }
  // Tick count at the start of recording; valid once Started().
  uint32_t S0() const { return s0_; }
  // The loop has ended: no change comes any more, the closing record may
  // already be there. Read after the trace's size, false tells that the
  // records up to that size are all changes.
  bool LoopEnded() const { return loop_ended_.load(std::memory_order_acquire); }
  // The recording thread has stored the closing record and released the port.
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  void WaitEnded() const;
  // Waits at most ms; true when ended.
  bool WaitEndedFor(uint32_t ms) const;

  // For the recording thread.
  void Start(uint32_t s0);
  void EndLoop() { loop_ended_.store(true, std::memory_order_release); }
  void End();

 private:
  uint32_t s0_ = 0;
  std::atomic<bool> started_{false};
  std::atomic<bool> loop_ended_{false};
  std::atomic<bool> ended_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable ended_cv_;
};

// What the capture needs of the window while it waits.
class ICaptureHost {
 public:
  virtual ~ICaptureHost() = default;
  // Handles every waiting message once, then returns.
  virtual void PumpMessages() = 0;
  // Starts the one-second arming timer; its handler switches it off.
  virtual void StartArmingTimer() = 0;
  virtual bool ArmingTimerEnabled() = 0;
  // Until recording the capture waits for the counter's rate, pumping
  // messages; true once it is known.
  virtual bool CounterReady() { return true; }

  // The recording runs on a thread of its own; meanwhile the capture's
  // thread waits here until progress.Ended(). A window handles its
  // messages meanwhile; the default just waits. Nothing here may touch the
  // port.
  virtual void WaitRecording(const TRecordingProgress& progress) { progress.WaitEnded(); }
  // Called on the recording thread right after it has ended, to wake the
  // waiting thread; must be safe on any thread.
  virtual void RecordingEnded() {}
};

// The components a capture works with; none is owned.
struct TCaptureRig {
  TSmallPort& Port;
  THighResTimer& Timer;
  IClock& Clock;
  IComDevice& Device;
  // How the recording thread asks for real-time priority.
  const TSchedSysCalls* Sched = &TSchedSysCalls::Never();
};

enum class TCaptureFailure {
  None,
  PortNotOpened,  // the port backend refused (also to the recording thread): nothing was captured
  TraceFull,      // memory ran out: the recording ended early, all it stored is kept
};

struct TCaptureResult {
  TCaptureFailure Failure = TCaptureFailure::None;
  std::string Error;          // for the user, in Russian; empty without a failure
  uint32_t S0 = 0;            // tick count at the start of recording
  uint32_t CaptureEndTick = 0;
  bool Stopped = false;       // the stop flag at the end
  TScheduling Scheduling = TScheduling::Normal;  // what the recording thread obtained
  bool DeviceHeld = false;    // the COM device could be opened
  uint64_t ArmingPasses = 0;
  uint64_t TriggerPasses = 0;
  uint64_t RecordingPasses = 0;
};

// The recording phase on its own: polls the MSR for capture_ms from s0,
// writing M to the MCR before each read, and appends one record for every
// byte that differs from the last stored one. The trace must hold at least
// record 0, and Timer's StartTiming must have been taken. Each pass reads
// the stop flag, which another thread may set; each stored change publishes
// the trace's new length, and nothing else is published per pass.
class TRecordingLoop {
 public:
  TRecordingLoop(TSmallPort& port, IClock& clock, THighResTimer& timer, TTrace& trace,
                 const std::atomic<bool>& stop_requested)
      : port_(port), clock_(clock), timer_(timer), trace_(trace), stop_(&stop_requested) {}

  struct TOutcome {
    uint64_t Passes = 0;
    bool TraceFull = false;  // a change came that left no room for the closing record
  };
  TOutcome Run(uint16_t base, uint8_t m, uint32_t s0, uint32_t capture_ms);

 private:
  TSmallPort& port_;
  IClock& clock_;
  THighResTimer& timer_;
  TTrace& trace_;
  const std::atomic<bool>* stop_;
};

// Runs one capture into trace: set-up, arming and trigger wait on the
// calling thread, the recording on a thread of its own, which may be read
// while it grows. stop_requested is the window's flag, set by its Stop
// handler during the message pumping.
TCaptureResult RunCapture(const TCaptureSettings& settings, TCaptureRig& rig, TTrace& trace, ICaptureHost& host,
                          const std::atomic<bool>& stop_requested);

}  // namespace kestrova
