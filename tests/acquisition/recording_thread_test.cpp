// The recording on a thread of its own: read while it grows, stopped from
// the waiting thread, the port rights and the priority of that thread. The
// simulated UART in virtual time and fakes only.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#include <vector>

#include "acquisition/capture.h"
#include "platform/demo_uart.h"
#include "platform/sim_uart.h"

namespace kestrova {
namespace {

constexpr uint16_t B = 0x3F8;

// A message pump that lets virtual time pass; the arming timer fires after
// one second of it. While recording, `during` runs on the waiting thread.
class THost : public ICaptureHost {
 public:
  explicit THost(TSimUart& sim) : sim_(sim) {}
  void PumpMessages() override {
    sim_.AdvanceNs(100000);
    if (arming_ && sim_.NowNs() - arm_start_ >= 1000000000u) arming_ = false;
  }
  void StartArmingTimer() override {
    arming_ = true;
    arm_start_ = sim_.NowNs();
  }
  bool ArmingTimerEnabled() override { return arming_; }
  bool CounterReady() override { return ++ready_asks > not_ready_for; }
  void WaitRecording(const TRecordingProgress& progress) override {
    if (during) during(progress);
    progress.WaitEnded();
  }
  void RecordingEnded() override { ended_on = std::this_thread::get_id(); }

  std::function<void(const TRecordingProgress&)> during;
  std::thread::id ended_on;
  int not_ready_for = 0;  // asks that find the counter's rate unknown
  int ready_asks = 0;

 private:
  TSimUart& sim_;
  bool arming_ = false;
  uint64_t arm_start_ = 0;
};

// The simulated UART, with the thread of every access and of the rights.
class TThreadNotingBackend final : public IPortBackend {
 public:
  explicit TThreadNotingBackend(TSimUart& sim) : sim_(sim) {}
  bool Open(uint16_t base) override { return sim_.Open(base); }
  void Close() override { sim_.Close(); }
  bool Opened() const override { return sim_.Opened(); }
  uint8_t In(uint16_t a) override {
    Note();
    return sim_.In(a);
  }
  void Out(uint16_t a, uint8_t v) override {
    Note();
    sim_.Out(a, v);
  }
  bool AttachThread() override {
    attached_on = std::this_thread::get_id();
    return attach_result;
  }
  void DetachThread() override {
    detached_on = std::this_thread::get_id();
    detached = true;
  }
  std::string LastError() const override { return "права не даны"; }

  bool attach_result = true;
  std::thread::id attached_on, detached_on;
  // Accesses of the waiting thread between the recording thread's first
  // access and its giving up the port.
  std::atomic<int> main_accesses_while_recording{0};
  std::atomic<bool> recording{false}, detached{false};
  std::thread::id main = std::this_thread::get_id();

 private:
  void Note() {
    if (std::this_thread::get_id() != main)
      recording = true;
    else if (recording && !detached)
      ++main_accesses_while_recording;
  }
  TSimUart& sim_;
};

struct TRig {
  TRig() : sim(MakeDemoUart(TSimUart::TTimeMode::Virtual)), backend(*sim), timer(sim->Clock()), port(&backend),
           rig{port, timer, sim->Clock(), device}, host(*sim) {
    settings.PortAddress = B;
    settings.DeviceName = "COM1";
    settings.CaptureTime = 10;
    settings.TriggerMask = 0x80;
  }
  TCaptureResult Capture() { return RunCapture(settings, rig, trace, host, stop); }

  std::unique_ptr<TSimUart> sim;
  TThreadNotingBackend backend;
  THighResTimer timer;
  TSmallPort port;
  TNullComDevice device;
  TCaptureRig rig;
  THost host;
  TTrace trace;
  std::atomic<bool> stop{false};
  TCaptureSettings settings;
};

TEST(RecordingThread, HoldsThePortRightsWhileItRecordsAndTheWaitingThreadTouchesNothing) {
  TRig w;
  const TCaptureResult r = w.Capture();
  ASSERT_EQ(r.Failure, TCaptureFailure::None) << r.Error;
  const std::thread::id main = std::this_thread::get_id();
  EXPECT_NE(w.backend.attached_on, std::thread::id());
  EXPECT_NE(w.backend.attached_on, main);
  EXPECT_EQ(w.backend.detached_on, w.backend.attached_on);
  EXPECT_EQ(w.host.ended_on, w.backend.attached_on) << "the waiting thread is woken from the recording thread";
  EXPECT_TRUE(w.backend.recording);
  EXPECT_EQ(w.backend.main_accesses_while_recording.load(), 0);
  EXPECT_GT(r.RecordingPasses, 1000u);
  EXPECT_GE(w.trace.size(), 20u);
  EXPECT_FALSE(w.timer.Enabled());
  EXPECT_FALSE(w.sim->Opened());
}

// The waiting thread reads the trace as it grows, then stops the recording
// of a capture that would otherwise run for 1000 s.
TEST(RecordingThread, ReadWhileItGrowsAndStoppedFromTheWaitingThread) {
  TRig w;
  w.settings.CaptureTime = 1000000;
  size_t seen_at_stop = 0, bad = 0, looks = 0;
  uint32_t s0 = 0;
  w.host.during = [&](const TRecordingProgress& p) {
    while (!p.Started()) std::this_thread::yield();
    s0 = p.S0();
    size_t seen = 0;
    while (seen < 2000) {
      seen = w.trace.size();
      for (size_t i = 1; i < seen; i += 97) bad += w.trace[i].Time < w.trace[i - 1].Time;
      bad += seen > 1 && w.trace[seen - 1].State == w.trace[seen - 2].State;
      ++looks;
    }
    seen_at_stop = seen;
    w.stop = true;
  };
  const TCaptureResult r = w.Capture();
  ASSERT_EQ(r.Failure, TCaptureFailure::None);
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.S0, s0);
  EXPECT_EQ(bad, 0u);
  EXPECT_GT(looks, 0u);
  ASSERT_GE(w.trace.size(), seen_at_stop + 1);
  EXPECT_LT(w.trace.size(), seen_at_stop + 1000) << "the loop ends within a few passes of the stop";
  EXPECT_EQ(w.trace.back().State, 0.0);
  EXPECT_GE(w.trace.back().Time, w.trace[w.trace.size() - 2].Time);
  EXPECT_LT(static_cast<uint32_t>(r.CaptureEndTick - r.S0), 1000000u);
  EXPECT_FALSE(w.timer.Enabled());
  EXPECT_FALSE(w.sim->Opened());
}

TEST(RecordingThread, ArmingLastsUntilTheCountersRateIsKnown) {
  TRig quick, waiting;
  const TCaptureResult rq = quick.Capture();
  waiting.host.not_ready_for = 30000;  // 3 s of pumps
  const TCaptureResult rw = waiting.Capture();
  ASSERT_EQ(rw.Failure, TCaptureFailure::None);
  EXPECT_LE(rq.ArmingPasses, 10001u);
  EXPECT_GE(rw.ArmingPasses, 30000u);
  EXPECT_GE(waiting.trace.size(), 2u);
}

TEST(RecordingThread, RefusedPortRightsRecordNothing) {
  TRig w;
  w.backend.attach_result = false;
  const TCaptureResult r = w.Capture();
  EXPECT_EQ(r.Failure, TCaptureFailure::PortNotOpened);
  EXPECT_EQ(r.Error, "права не даны");
  EXPECT_EQ(r.RecordingPasses, 0u);
  ASSERT_EQ(w.trace.size(), 2u);
  EXPECT_EQ(w.trace[1].Time, 0.0);
  EXPECT_EQ(w.backend.detached_on, std::thread::id()) << "nothing to give back";
  EXPECT_FALSE(w.sim->Opened());
}

// Fakes of the scheduler: what the last call was asked for, on which thread.
struct TSchedFake {
  int result = 0;
  long long runtime = -1;
  int asked_priority = -1;
  std::thread::id asked_on;
};
TSchedFake g_sched;
int FakeSetFifo(int priority) {
  g_sched.asked_priority = priority;
  g_sched.asked_on = std::this_thread::get_id();
  return g_sched.result;
}
long long FakeRuntime() { return g_sched.runtime; }
long long FakePeriod() { return 1000000; }
const TSchedSysCalls kFakeSched{FakeSetFifo, FakeRuntime, FakePeriod};

TEST(RecordingThread, AsksForRealTimePriorityAndSaysWhatItGot) {
  const struct {
    int result;
    long long runtime;
    TScheduling expected;
  } rows[] = {
      {EPERM, -1, TScheduling::Normal},
      {0, -1, TScheduling::Realtime},
      {0, 1000000, TScheduling::Realtime},
      {0, 950000, TScheduling::RealtimeThrottled},
  };
  for (const auto& row : rows) {
    g_sched = TSchedFake{row.result, row.runtime, -1, {}};
    TRig w;
    w.rig.Sched = &kFakeSched;
    const TCaptureResult r = w.Capture();
    EXPECT_EQ(r.Scheduling, row.expected) << row.result << " " << row.runtime;
    EXPECT_GT(g_sched.asked_priority, 0);
    EXPECT_LT(g_sched.asked_priority, 50) << "below the kernel's interrupt threads";
    EXPECT_EQ(g_sched.asked_on, w.backend.attached_on) << "the recording thread asks for itself";
    EXPECT_EQ(ProbeScheduling(kFakeSched), row.expected);
    EXPECT_NE(g_sched.asked_on, std::this_thread::get_id()) << "a probe leaves the caller's priority alone";
  }
  EXPECT_EQ(SchedulingText(TScheduling::Normal), "обычный приоритет");
  EXPECT_NE(SchedulingText(TScheduling::RealtimeThrottled), SchedulingText(TScheduling::Realtime));
  EXPECT_EQ(RaiseThisThread(TSchedSysCalls::Never()), TScheduling::Normal);
}

}  // namespace
}  // namespace kestrova
