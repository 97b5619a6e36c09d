#include "acquisition/capture.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

#include "platform/numeric.h"
#include "platform/i18n.h"

namespace kestrova {
namespace {

constexpr uint16_t kLcrOffset = 3, kMcrOffset = 4, kMsrOffset = 6;

// Leaves timer, port and device released however the capture ends.
class TReleaseGuard {
 public:
  TReleaseGuard(TCaptureRig& rig, bool device_held) : rig_(rig), device_held_(device_held) {}
  ~TReleaseGuard() { Release(); }
  void Release() {
    if (done_) return;
    done_ = true;
    rig_.Timer.SetEnabled(false);
    rig_.Port.Close();
    if (device_held_) rig_.Device.Close();
  }

 private:
  TCaptureRig& rig_;
  bool device_held_;
  bool done_ = false;
};

double StampAfter(double previous, double dt) {
  return static_cast<double>(static_cast<Extended>(previous) + static_cast<Extended>(dt));
}

std::string PortError(const TSmallPort& port) {
  std::string e = port.LastError();
  return e.empty() ? Tr("Нет доступа к портам ввода-вывода UART.") : e;
}

// Holds the recording thread, started with the arming delay, until the
// trigger wait has ended. It spins rather than sleeps: waking a sleeping
// thread takes up to milliseconds on a busy or virtual machine, time in
// which the change that ended the trigger wait would go unrecorded.
class TStartGate {
 public:
  void Open(bool record) { state_.store(record ? kRecord : kAbandon, std::memory_order_release); }
  // True when the recording is to be made.
  bool Wait() const {
    int s;
    while ((s = state_.load(std::memory_order_acquire)) == kClosed) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#else
      std::this_thread::yield();
#endif
    }
    return s == kRecord;
  }

 private:
  enum : int { kClosed, kRecord, kAbandon };
  std::atomic<int> state_{kClosed};
};

}  // namespace

void TRecordingProgress::WaitEnded() const {
  std::unique_lock<std::mutex> lock(mutex_);
  ended_cv_.wait(lock, [this] { return Ended(); });
}

bool TRecordingProgress::WaitEndedFor(uint32_t ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return ended_cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Ended(); });
}

void TRecordingProgress::Start(uint32_t s0) {
  s0_ = s0;
  started_.store(true, std::memory_order_release);
}

void TRecordingProgress::End() {
  EndLoop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_.store(true, std::memory_order_release);
  }
  ended_cv_.notify_all();
}

TRecordingLoop::TOutcome TRecordingLoop::Run(uint16_t base, uint8_t m, uint32_t s0, uint32_t capture_ms) {
  const uint16_t mcr = static_cast<uint16_t>(base + kMcrOffset);
  const uint16_t msr = static_cast<uint16_t>(base + kMsrOffset);
  TOutcome out;
  size_t i = trace_.size();
  if (i == 0) return out;  // no record 0 to stamp from
  uint8_t last = static_cast<uint8_t>(std::lround(trace_[i - 1].State));
  // Room for the next change and the closing record, asked for after each
  // store so that the growth falls into the next interval.
  bool room = trace_.TryReserve(i + 2);
  while (static_cast<uint32_t>(clock_.TickCount() - s0) < capture_ms && !stop_->load(std::memory_order_relaxed)) {
    ++out.Passes;
    port_.WriteByte(mcr, m);
    const uint8_t x = port_.ReadByte(msr);
    if (x != last) [[unlikely]] {
      if (!room) {
        out.TraceFull = true;
        break;
      }
      timer_.StopTiming();
      const double dt = timer_.ElapsedTime();
      timer_.StartTiming();
      trace_.Append({StampAfter(trace_[i - 1].Time, dt), static_cast<double>(x)});
      last = x;
      ++i;
      room = trace_.TryReserve(i + 2);
    }
  }
  return out;
}

TCaptureResult RunCapture(const TCaptureSettings& settings, TCaptureRig& rig, TTrace& trace, ICaptureHost& host,
                          const std::atomic<bool>& stop_requested) {
  TCaptureResult result;
  const uint16_t b = settings.PortAddress;
  const uint16_t lcr = static_cast<uint16_t>(b + kLcrOffset);
  const uint16_t mcr = static_cast<uint16_t>(b + kMcrOffset);
  const uint16_t msr = static_cast<uint16_t>(b + kMsrOffset);
  TSmallPort& port = rig.Port;
  IClock& clock = rig.Clock;
  THighResTimer& timer = rig.Timer;

  // Hold the COM device; a device that cannot be had stops nothing.
  result.DeviceHeld = rig.Device.Open(settings.DeviceName);
  TReleaseGuard guard(rig, result.DeviceHeld);

  // Without the port every read would give 0 and a trigger wait would last
  // until Stop; say why instead, before the trace is touched.
  port.SetBase(b);
  if (!port.Open()) {
    result.Failure = TCaptureFailure::PortNotOpened;
    result.Error = PortError(port);
    result.S0 = result.CaptureEndTick = clock.TickCount();
    result.Stopped = stop_requested;
    return result;
  }
  // Record 0 and the closing record must fit whatever happens later.
  if (!trace.TryReserve(2)) {
    result.Failure = TCaptureFailure::TraceFull;
    result.Error = Tr("Недостаточно памяти для записи сигнала.");
    result.S0 = result.CaptureEndTick = clock.TickCount();
    result.Stopped = stop_requested;
    return result;
  }

  // Set-up: the start record, then the UART at divisor 1, 8N1, DTR and RTS down.
  trace.SetLength(1);
  trace[0] = TTraceRecord{0, 0};
  const uint8_t trigger = settings.TriggerMask;
  port.WriteByte(lcr, 0x83);
  port.WriteWord(b, 1);
  port.WriteByte(lcr, 0x03);
  port.WriteByte(mcr, port.ReadByte(mcr) & 0xFC);
  const uint8_t hold = settings.HoldMask;

  // The recording thread, which holds the port while it records so that the
  // caller's thread stays free for the window, is made ready meanwhile.
  TRecordingProgress progress;
  TRecordingLoop::TOutcome rec;
  bool attached = true;
  std::exception_ptr failure;
  TStartGate gate;
  std::thread recorder([&] {
    try {
      result.Scheduling = RaiseThisThread(*rig.Sched);
      attached = port.AttachThread();
      if (!gate.Wait()) {
        if (attached) port.DetachThread();
        return;
      }
      if (!attached) {
        // Without the registers a read would fault: record nothing.
        result.S0 = result.CaptureEndTick = clock.TickCount();
        progress.EndLoop();
        trace.Append({trace.back().Time, 0});
      } else {
        // A short RTS pulse at the start unless RTS is held.
        const uint8_t m = port.ReadByte(mcr);
        port.WriteByte(mcr, m | 0x02);
        timer.SetEnabled(true);
        timer.StartTiming();
        result.S0 = clock.TickCount();
        progress.Start(result.S0);
        TRecordingLoop loop(port, clock, timer, trace, stop_requested);
        rec = loop.Run(b, m, result.S0, settings.CaptureTime);
        // Closing record; the loop left room for it.
        result.CaptureEndTick = clock.TickCount();
        timer.StopTiming();
        const double dt = timer.ElapsedTime();
        progress.EndLoop();
        trace.Append({StampAfter(trace.back().Time, dt), 0});
        timer.SetEnabled(false);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (attached) port.DetachThread();
    progress.End();
    host.RecordingEnded();
  });

  try {
    // Arming delay; it also lasts until the counter's rate is known.
    host.StartArmingTimer();
    while ((host.ArmingTimerEnabled() || !host.CounterReady()) && !stop_requested) {
      ++result.ArmingPasses;
      port.WriteByte(mcr, port.ReadByte(mcr) | hold);
      host.PumpMessages();
    }

    // Trigger wait, at least one pass.
    if (!settings.SkipTriggerWait) {
      const uint8_t t0 = port.ReadByte(msr) & trigger;
      uint8_t v;
      do {
        ++result.TriggerPasses;
        host.PumpMessages();
        port.WriteByte(mcr, port.ReadByte(mcr) | hold);
        v = port.ReadByte(msr) & trigger;
      } while (v == t0 && !stop_requested);
    }
  } catch (...) {
    gate.Open(false);
    recorder.join();
    throw;
  }

  // Recording.
  gate.Open(true);
  try {
    host.WaitRecording(progress);
  } catch (...) {
    recorder.join();  // the recording ends by itself
    throw;
  }
  recorder.join();
  result.RecordingPasses = rec.Passes;
  if (failure) std::rethrow_exception(failure);
  guard.Release();

  if (!attached) {
    result.Failure = TCaptureFailure::PortNotOpened;
    result.Error = PortError(port);
  }
  result.Stopped = stop_requested;
  if (rec.TraceFull) {
    result.Failure = TCaptureFailure::TraceFull;
    result.Error = Tr("Недостаточно памяти: запись остановлена досрочно, записанное сохранено (изменений: %1).",
                      trace.size() - 2);
  }
  return result;
}

}  // namespace kestrova
