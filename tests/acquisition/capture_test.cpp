// Captures on the simulated UART in virtual time: every access costs 500 ns
// and a message pump 100 µs, so each run is exact and repeatable.
#include <atomic>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "acquisition/capture.h"
#include "acquisition/capture_params.h"
#include "platform/demo_uart.h"
#include "platform/sim_uart.h"

namespace kestrova {
namespace {

constexpr uint16_t B = 0x3F8;
constexpr uint16_t kMcr = B + uart::kMcr;
constexpr uint16_t kMsr = B + uart::kMsr;
constexpr double kArmedAtUs = 1000000;  // the arming delay ends about here

// The window's part: the message pump moves time on and serves the arming
// timer, which switches itself off one second after it was started.
class TFakeHost : public ICaptureHost {
 public:
  explicit TFakeHost(TSimUart& sim) : sim_(sim) {}
  // The flag is tested before time moves on, so the pump during which the delay runs out still
  // counts as an arming pump. The tests compare these counts with the capture's own pass counts.
  // on_pump runs last and therefore sees the counts with this pump included.
  void PumpMessages() override {
    ++pumps;
    if (!arming) ++pumps_after_arming;
    sim_.AdvanceNs(pump_ns);
    if (arming && sim_.NowNs() - arm_start_ >= 1000000000u) arming = false;
    if (on_pump) on_pump();
  }
  void StartArmingTimer() override {
    ++arm_starts;
    arming = true;
    arm_start_ = sim_.NowNs();
  }
  bool ArmingTimerEnabled() override { return arming; }

  uint64_t pump_ns = 100000;
  bool arming = false;
  int arm_starts = 0;
  int pumps = 0;
  int pumps_after_arming = 0;
  std::function<void()> on_pump;

 private:
  TSimUart& sim_;
  uint64_t arm_start_ = 0;
};

struct TWorld {
  // Members are built in the order of their declaration, not of this list. sim_holder must stay
  // ahead of the reference sim, and both ahead of timer, port, rig and host, which are built on
  // sim.
  explicit TWorld(std::unique_ptr<TSimUart> s = std::make_unique<TSimUart>(TSimUart::TTimeMode::Virtual, 500))
      : sim_holder(std::move(s)), sim(*sim_holder), timer(sim.Clock()), port(&sim),
        rig{port, timer, sim.Clock(), device}, host(sim) {
    // The tests check accesses by reading them back from the log, so it must be on before the
    // capture starts.
    sim.SetLogging(true);
    settings.PortAddress = B;
    settings.DeviceName = "COM1";
    settings.CaptureTime = 10;
    // Only DCD is ticked by default, which is why the waveforms raise 0x80 to get from waiting to
    // recording.
    settings.TriggerMask = TriggerMask(false, false, false, true);
  }
  TCaptureResult Capture() { return RunCapture(settings, rig, trace, host, stop); }

  std::vector<uint8_t> McrWrites() const {
    std::vector<uint8_t> w;
    for (const auto& a : sim.Log())
      if (a.Write && a.Address == kMcr) w.push_back(a.Value);
    return w;
  }
  // Time of the write that raised RTS at the start of recording.
  uint64_t RecordingStartNs(const TCaptureResult& r) const {
    // One set-up write and one write per waiting pass come first. With 5 arming passes and 1
    // trigger pass n is 7, so the eighth MCR write is returned. The count falls only on MCR writes
    // because n-- stands last in the condition.
    size_t n = 1 + r.ArmingPasses + r.TriggerPasses;  // writes before it
    for (const auto& a : sim.Log()) {
      if (a.Write && a.Address == kMcr && n-- == 0) return a.TimeNs;
    }
    ADD_FAILURE() << "no start of recording";
    return 0;
  }

  std::unique_ptr<TSimUart> sim_holder;
  TSimUart& sim;
  THighResTimer timer;
  TSmallPort port;
  TNullComDevice device;
  TCaptureRig rig;
  TTrace trace;
  std::atomic<bool> stop{false};
  TFakeHost host;
  TCaptureSettings settings;
};

// State is stored as a double; the cast gives back the byte of line and change bits. It would drop
// a fraction, so comparing State with the result also proves that State is a whole number from 0
// to 255.
uint8_t StateOf(const TTraceRecord& r) { return static_cast<uint8_t>(r.State); }

// The invariants every finished trace keeps.
void ExpectTraceInvariants(const TTrace& t) {
  // The checks below read the first and last records. A failure here leaves only this helper, and
  // the calling test goes on.
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0].Time, 0.0);
  EXPECT_EQ(t[0].State, 0.0);
  for (size_t i = 1; i < t.size(); ++i) {
    EXPECT_GE(t[i].Time, t[i - 1].Time) << i;
    EXPECT_EQ(t[i].State, static_cast<double>(StateOf(t[i]))) << i;
    // The closing record is exempt: its state is set to 0 whatever the lines do, so it may equal
    // the one before, as in a capture stopped while waiting.
    if (i + 1 < t.size()) {
      EXPECT_NE(t[i].State, t[i - 1].State) << i;
    }
  }
  EXPECT_EQ(t.back().State, 0.0);
}

class CaptureTest : public ::testing::Test, public TWorld {};

TEST_F(CaptureTest, ProgramsTheUartWithTheLatchSequenceAndTouchesNoOtherRegister) {
  sim.SetMcr(0x0B);  // OUT2, RTS and DTR set before the capture
  sim.SetWaveform({{kArmedAtUs + 500, 0x80}});
  const TCaptureResult r = Capture();
  ASSERT_EQ(r.Failure, TCaptureFailure::None);
  const auto& log = sim.Log();
  ASSERT_GE(log.size(), 6u);
  struct {
    bool write;
    uint16_t address;
    uint8_t value;
  } expected[] = {{true, B + 3, 0x83}, {true, B + 0, 0x01}, {true, B + 1, 0x00},
                  {true, B + 3, 0x03}, {false, kMcr, 0x0B}, {true, kMcr, 0x08}};
  // 0x83 opens the divisor latch, 0x01 and 0x00 go in as its low and high bytes, and 0x03 closes
  // it with 8 data bits set. Then MCR is read as 0x0B and written back as 0x08, with RTS and DTR
  // cleared and OUT2 kept.
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(log[i].Write, expected[i].write) << i;
    EXPECT_EQ(log[i].Address, expected[i].address) << i;
    EXPECT_EQ(log[i].Value, expected[i].value) << i;
  }
  // After the set-up, MCR may be read and written but MSR only read.
  for (size_t i = 6; i < log.size(); ++i) {
    EXPECT_TRUE(log[i].Address == kMcr || (log[i].Address == kMsr && !log[i].Write)) << i;
    // The log has thousands of entries, so the first wrong one ends the loop.
    if (HasFailure()) break;
  }
  EXPECT_EQ(sim.Divisor(), 1);
  EXPECT_EQ(sim.Lcr(), 0x03);
  EXPECT_FALSE(sim.Opened()) << "the port is closed at the end";
  EXPECT_EQ(device.Opens(), 1);
  EXPECT_EQ(device.Closes(), 1);
  EXPECT_EQ(device.LastName(), "COM1");
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(CaptureTest, DcdTriggerStartsRecordingAfterTheFirstReadThatFindsItActive) {
  // CTS active throughout; DCD rises after the arming delay.
  sim.SetWaveform({{0, 0x10}, {kArmedAtUs + 200000, 0x90}});
  const TCaptureResult r = Capture();
  ASSERT_EQ(r.Failure, TCaptureFailure::None);

  // The trigger wait's reads find DCD inactive until the one that ends it.
  const auto& log = sim.Log();
  size_t first_dcd = log.size();
  for (size_t i = 0; i < log.size(); ++i) {
    if (!log[i].Write && log[i].Address == kMsr && (log[i].Value & 0x80)) {
      first_dcd = i;
      break;
    }
  }
  // The next two entries are read below and must exist.
  ASSERT_LT(first_dcd + 2, log.size());
  // The waveform is in µs and the log in ns, hence the factor of 1000.
  EXPECT_GE(log[first_dcd].TimeNs, (kArmedAtUs + 200000) * 1000);
  EXPECT_FALSE(log[first_dcd + 1].Write) << "next comes the start of recording: read MCR";
  EXPECT_EQ(log[first_dcd + 1].Address, kMcr);
  EXPECT_TRUE(log[first_dcd + 2].Write);
  EXPECT_EQ(log[first_dcd + 2].Value, log[first_dcd + 1].Value | 0x02);

  // Record 1 holds the whole byte read by the first pass, one pass in.
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[1].Time, 1.0);
  // The read that ended the wait also cleared DCD's change bit, so the first pass finds 0x90 and
  // not 0x98.
  EXPECT_EQ(StateOf(trace[1]), 0x90);
  ExpectTraceInvariants(trace);
  // One second of arming and 200 ms until DCD rises make 1200 ticks of 1 ms. The recording then
  // lasts exactly the 10 ticks of CaptureTime.
  EXPECT_EQ(r.S0, 1200u);
  EXPECT_EQ(r.CaptureEndTick - r.S0, 10u);
  EXPECT_FALSE(r.Stopped);
  EXPECT_EQ(r.ArmingPasses, static_cast<uint64_t>(host.pumps - host.pumps_after_arming));
}

TEST_F(CaptureTest, ASingleCtsRiseGivesTheChangeBitThenTheLevelOnePassApart) {
  const double rise_us = kArmedAtUs + 203000;
  // DCD ends the wait at 200 ms, and CTS rises 3 ms later, well inside the 10 ms recording. That
  // gives five records: the initial one, 0x80, 0x91, 0x90 and the closing one.
  sim.SetWaveform({{kArmedAtUs + 200000, 0x80}, {rise_us, 0x90}});
  const TCaptureResult r = Capture();
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(StateOf(trace[1]), 0x80);
  EXPECT_EQ(StateOf(trace[2]), 0x91);
  EXPECT_EQ(StateOf(trace[3]), 0x90);
  EXPECT_EQ(trace[3].Time - trace[2].Time, 1.0);
  // Stamped by the pass that read it: at most one pass after the edge.
  const double start_us = (RecordingStartNs(r) + 500) / 1000.0;  // StartTiming follows that write
  // Trace times count from the start of recording, so start_us is taken off the edge to give both
  // the same origin.
  EXPECT_GE(trace[2].Time, rise_us - start_us);
  EXPECT_LE(trace[2].Time, rise_us - start_us + 1.0);
  ExpectTraceInvariants(trace);
}

TEST_F(CaptureTest, RecordingLoopOnItsOwnStoresARiseAsChangeBitThenLevel) {
  // The loop is run without RunCapture here, so the test itself opens the port, provides record 0
  // and starts the timer.
  ASSERT_TRUE(port.Open(B));
  sim.SetWaveform({{50, 0x10}});
  trace.SetLength(1);
  timer.StartTiming();
  TRecordingLoop loop(port, sim.Clock(), timer, trace, stop);
  const auto out = loop.Run(B, 0, sim.Clock().TickCount(), 1);
  EXPECT_FALSE(out.TraceFull);
  EXPECT_EQ(out.Passes, 1000000u / 1000u);  // 1 ms of 1 µs passes
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(StateOf(trace[1]), 0x11);
  EXPECT_EQ(StateOf(trace[2]), 0x10);
  EXPECT_GE(trace[1].Time, 50.0);
  EXPECT_LE(trace[1].Time, 51.0);
  EXPECT_EQ(trace[2].Time, trace[1].Time + 1.0);
}

TEST_F(CaptureTest, ClosingRecordHoldsTheTotalRecordingTime) {
  sim.SetGenerator(DemoLevels);
  const TCaptureResult r = Capture();
  ASSERT_EQ(r.Failure, TCaptureFailure::None);
  ExpectTraceInvariants(trace);
  // One pass is two accesses, 1 µs; nothing else moves virtual time.
  EXPECT_EQ(trace.back().Time, static_cast<double>(r.RecordingPasses));
  EXPECT_EQ(r.CaptureEndTick - r.S0, 10u);
  // A tick is 1 ms, and recording may begin partway through one. Ten ticks therefore cover more
  // than 9 ms but at most 10, which at 1 µs a pass is 9001 to 10000 passes.
  EXPECT_GT(r.RecordingPasses, 9000u);
  EXPECT_LE(r.RecordingPasses, 10000u);
}

TEST_F(CaptureTest, APulseShorterThanAPassLeavesOnlyItsChangeBit) {
  // Accesses fall on multiples of 500 ns; this pulse lies between two.
  sim.SetWaveform({{kArmedAtUs + 200000, 0x80}, {kArmedAtUs + 205000.1, 0x90}, {kArmedAtUs + 205000.3, 0x80}});
  Capture();
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(StateOf(trace[1]), 0x80);
  // No read sees CTS high, but the UART has latched that it changed: 0x81 is DCD's level with the
  // CTS change bit and without 0x10. Reading clears that bit, so the next pass stores 0x80.
  EXPECT_EQ(StateOf(trace[2]), 0x81);
  EXPECT_EQ(StateOf(trace[3]), 0x80);
  ExpectTraceInvariants(trace);
}

TEST_F(CaptureTest, StopDuringTheArmingDelay) {
  host.on_pump = [this] {
    EXPECT_EQ(trace.size(), 1u) << "while waiting the trace holds record 0 only";
    // The callback runs inside the fifth pump, on the capture's own thread, so the stop always
    // lands in the same pass.
    if (host.pumps == 5) stop = true;
  };
  sim.SetGenerator(DemoLevels);
  const TCaptureResult r = Capture();
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.ArmingPasses, 5u);
  // A stop during arming still goes through one trigger pass before the capture ends.
  EXPECT_EQ(r.TriggerPasses, 1u);
  EXPECT_EQ(r.RecordingPasses, 0u);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[1].State, 0.0);
  EXPECT_GE(trace[1].Time, 0.0);
  // Five pumps took 500 µs, so a time below 10 shows that waiting is not counted as recording.
  EXPECT_LT(trace[1].Time, 10.0);
  ExpectTraceInvariants(trace);
}

TEST_F(CaptureTest, StopDuringTheTriggerWait) {
  host.on_pump = [this] {
    // Counting from the end of the arming delay puts the stop on the seventh trigger pass, however
    // many passes the delay took.
    if (host.pumps_after_arming == 7) stop = true;
  };
  const TCaptureResult r = Capture();
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.TriggerPasses, 7u);
  EXPECT_EQ(r.RecordingPasses, 0u);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[1].State, 0.0);
  EXPECT_LT(trace[1].Time, 10.0);
}

TEST_F(CaptureTest, WithoutATriggerBoxOnlyStopEndsTheWait) {
  settings.TriggerMask = 0;
  sim.SetGenerator(DemoLevels);  // every line changes, none counts
  // 300 passes of a little over 100 µs give the lines about 30 ms in which to change.
  host.on_pump = [this] {
    if (host.pumps_after_arming == 300) stop = true;
  };
  const TCaptureResult r = Capture();
  EXPECT_EQ(r.TriggerPasses, 300u);
  EXPECT_EQ(r.RecordingPasses, 0u);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_TRUE(sim.Mcr() & uart::kMcrRts) << "RTS stays raised after a stop when not held";
}

TEST_F(CaptureTest, LinesThatAreNotTickedDoNotEndTheWait) {
  settings.TriggerMask = TriggerMask(true, false, false, false);
  // 0xE0 raises DSR, RI and DCD together and drops them again while only CTS is ticked. CTS itself
  // rises 50 ms after arming.
  sim.SetWaveform({{kArmedAtUs + 1000, 0xE0}, {kArmedAtUs + 2000, 0x00}, {kArmedAtUs + 50000, 0x10}});
  const TCaptureResult r = Capture();
  EXPECT_FALSE(r.Stopped);
  const uint64_t start = RecordingStartNs(r);
  EXPECT_GE(start, (kArmedAtUs + 50000) * 1000);
  // The lines are looked at once per waiting pass, which is a 100 µs pump and a few 500 ns
  // accesses, so the start may come up to 102 µs after the edge.
  EXPECT_LE(start, (kArmedAtUs + 50000 + 102) * 1000);
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(StateOf(trace[1]), 0x10);
}

// The MCR as the UART sees it over a capture, for each choice of held lines.
class CaptureHoldTest : public ::testing::TestWithParam<std::pair<bool, bool>>, public TWorld {};

TEST_P(CaptureHoldTest, ModemControlTimeline) {
  const auto [hold_rts, hold_dtr] = GetParam();
  settings.HoldMask = HoldMask(hold_rts, hold_dtr);
  settings.CaptureTime = 2;
  sim.SetMcr(0x0B);
  sim.SetWaveform({{kArmedAtUs + 10000, 0x80}});
  const TCaptureResult r = Capture();
  const std::vector<uint8_t> w = McrWrites();
  // 0x08 is OUT2, left over from the 0x0B set above. Holding both lines gives 0x0B, and holding
  // neither leaves 0x08.
  const uint8_t m = static_cast<uint8_t>(0x08 | settings.HoldMask);
  const size_t waiting = r.ArmingPasses + r.TriggerPasses;
  ASSERT_GT(r.RecordingPasses, 0u);
  // One write for the set-up, one per waiting pass, one to raise RTS and one per recording pass.
  ASSERT_EQ(w.size(), 1 + waiting + 1 + r.RecordingPasses);
  EXPECT_EQ(w[0], 0x08) << "set-up drops DTR and RTS, keeps the rest";
  for (size_t i = 1; i <= waiting; ++i) ASSERT_EQ(w[i], m) << i;
  EXPECT_EQ(w[waiting + 1], m | 0x02) << "RTS raised at the start of recording";
  for (size_t i = waiting + 2; i < w.size(); ++i) ASSERT_EQ(w[i], m) << i;
  EXPECT_EQ(sim.Mcr(), m) << "the register keeps the last value written";

  // A held RTS is high already, so raising it makes no pulse to measure.
  if (!hold_rts) {
    // RTS is a pulse from the start of recording to the first pass.
    std::vector<uint64_t> times;
    for (const auto& a : sim.Log())
      if (a.Write && a.Address == kMcr) times.push_back(a.TimeNs);
    // The two writes are a single access apart, so the first recording pass writes MCR before it
    // reads MSR.
    EXPECT_EQ(times[waiting + 2] - times[waiting + 1], 500u);
  }
}

INSTANTIATE_TEST_SUITE_P(Capture, CaptureHoldTest,
                         ::testing::Values(std::pair{false, false}, std::pair{true, false}, std::pair{false, true},
                                           std::pair{true, true}),
                         [](const auto& info) {
                           // GoogleTest needs these names to be unique and made of letters, digits
                           // or underscores; true and false give HoldRTSFreeDTR.
                           return std::string(info.param.first ? "HoldRTS" : "FreeRTS") +
                                  (info.param.second ? "HoldDTR" : "FreeDTR");
                         });

TEST_F(CaptureTest, ACustomAddressIsProgrammedWhileTheSelectedDeviceIsHeld) {
  settings.PortAddress = 0x1230;
  settings.DeviceName = "COM2";
  settings.TriggerMask = 0;
  host.on_pump = [this] {
    if (host.pumps == 3) stop = true;
  };
  Capture();
  EXPECT_EQ(device.LastName(), "COM2");
  EXPECT_EQ(sim.Base(), 0x1230);
  for (const auto& a : sim.Log()) {
    // The accesses run from the divisor's low byte at offset 0 to MSR at offset 6.
    ASSERT_GE(a.Address, 0x1230);
    ASSERT_LE(a.Address, 0x1236);
  }
}

TEST_F(CaptureTest, APortThatCannotBeOpenedEndsTheCaptureAtOnceWithTheReason) {
  const std::string why = "Нет прав на доступ к портам ввода-вывода: нужна возможность CAP_SYS_RAWIO";
  sim.SetOpenError(why);
  // Stands for an earlier capture's result, which a failed opening must not clear. It is copied
  // below because Capture works on this same trace.
  trace.Append({0, 0});
  trace.Append({5, 0x10});
  trace.Append({9, 0});
  std::vector<TTraceRecord> before;
  for (size_t i = 0; i < trace.size(); ++i) before.push_back(trace[i]);
  const TCaptureResult r = Capture();
  EXPECT_EQ(r.Failure, TCaptureFailure::PortNotOpened);
  EXPECT_EQ(r.Error, why);
  ASSERT_EQ(trace.size(), before.size()) << "the trace is left as it was";
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(trace[i].Time, before[i].Time);
    EXPECT_EQ(trace[i].State, before[i].State);
  }
  EXPECT_EQ(host.arm_starts, 0);
  EXPECT_EQ(host.pumps, 0);
  EXPECT_EQ(sim.AccessCount(), 0u);
  // The test leaves open whether the device was taken at all; if it was, it must have been given
  // back.
  EXPECT_EQ(device.Closes(), device.Opens());
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(CaptureTest, NoRoomForEvenTheFirstRecordsEndsTheCaptureAtOnce) {
  // A capture needs at least two records, the initial and the closing one, so a limit of 1 is too
  // small from the outset.
  trace.SetCapacityLimit(1);
  const TCaptureResult r = Capture();
  EXPECT_EQ(r.Failure, TCaptureFailure::TraceFull);
  EXPECT_FALSE(r.Error.empty());
  EXPECT_EQ(host.arm_starts, 0);
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(sim.Opened());
}

TEST(CaptureMemoryTest, ExhaustedMemoryEndsTheRecordingKeepingEverythingStored) {
  // In virtual time two worlds with the same levels run alike, so the unlimited one shows what the
  // limited one should have stored.
  TWorld full, limited;
  full.sim.SetGenerator(DemoLevels);
  limited.sim.SetGenerator(DemoLevels);
  const TCaptureResult rf = full.Capture();
  // Makes sure that the limit of 6 is reached during the recording and not by its closing record.
  ASSERT_GT(full.trace.size(), 8u);

  limited.trace.SetCapacityLimit(6);
  const TCaptureResult rl = limited.Capture();
  EXPECT_EQ(rl.Failure, TCaptureFailure::TraceFull);
  EXPECT_FALSE(rl.Error.empty());
  ASSERT_EQ(limited.trace.size(), 6u);
  // The sixth place goes to the closing record, so only records 0 to 4 can match in both time and
  // state.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(limited.trace[i].Time, full.trace[i].Time) << i;
    EXPECT_EQ(limited.trace[i].State, full.trace[i].State) << i;
  }
  // Closed at the moment of the change it had no room for.
  EXPECT_EQ(limited.trace[5].State, 0.0);
  EXPECT_EQ(limited.trace[5].Time, full.trace[5].Time);
  EXPECT_LT(rl.RecordingPasses, rf.RecordingPasses);
  EXPECT_FALSE(limited.timer.Enabled());
  EXPECT_FALSE(limited.sim.Opened());
  ExpectTraceInvariants(limited.trace);
}

TEST(CaptureDemoTest, DefaultSettingsTriggerAtOnceAndShowEdgesOnTheLiveLines) {
  TWorld w(MakeDemoUart(TSimUart::TTimeMode::Virtual));
  const TCaptureResult r = w.Capture();
  ASSERT_EQ(r.Failure, TCaptureFailure::None);
  // A waiting pass is reckoned as 100 µs of pumping and 1.5 µs of accesses; the added 102 µs
  // allows for one pass more.
  EXPECT_LE(r.TriggerPasses * (100 + 1.5), 3700 + 102) << "DCD changes within 3.7 ms";
  ExpectTraceInvariants(w.trace);
  int edges[4] = {};
  // The closing record is left out, since its forced 0 would count as edges on lines that were
  // high.
  for (size_t i = 1; i + 1 < w.trace.size(); ++i) {
    const uint8_t changed = StateOf(w.trace[i]) ^ StateOf(w.trace[i - 1]);
    // Shifting by 4 or more skips the change bits, so only levels count: index 0 is CTS, 1 DSR, 2
    // RI and 3 DCD.
    for (int line = 0; line < 4; ++line) edges[line] += (changed >> (4 + line)) & 1;
  }
  // 1 kHz makes 20 edges in 10 ms, four RI pulses make 8, and DCD changes at least twice. The
  // lower limits for CTS and RI leave room for edges cut off at either end.
  EXPECT_GE(edges[0], 18) << "CTS: 1 kHz over 10 ms";
  EXPECT_GE(edges[2], 6) << "RI: a pulse every 2.5 ms";
  EXPECT_GE(edges[3], 2) << "DCD: every 3.7 ms";
}

}  // namespace
}  // namespace kestrova
