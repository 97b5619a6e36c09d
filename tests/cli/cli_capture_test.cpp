// The capture command. With --simulate it must give exactly the trace the
// window's capture gives on the same simulated UART; the real path is run
// only through fake system calls.
#include <atomic>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "acquisition/capture.h"
#include "acquisition/waveform_file.h"
#include "cli/cli.h"
#include "cli_fixture.h"
#include "platform/demo_uart.h"
#include "platform/sim_uart.h"

namespace kestrova::cli {
namespace {

// The window's part as its capture tests play it: each pump moves virtual
// time on, the arming timer ends one second after it was started.
class TWindowHost : public ICaptureHost {
 public:
  TWindowHost(TSimUart& sim, uint64_t pump_ns) : sim_(sim), pump_ns_(pump_ns) {}
  // Time moves first and the timer is checked afterwards, so arming ends at the first pump that
  // reaches a full second. With pumps of 5 us it ends at most 5 us late.
  void PumpMessages() override {
    sim_.AdvanceNs(pump_ns_);
    if (arming_ && sim_.NowNs() - arm_start_ >= 1000000000u) arming_ = false;
  }
  void StartArmingTimer() override {
    arming_ = true;
    arm_start_ = sim_.NowNs();
  }
  bool ArmingTimerEnabled() override { return arming_; }

 private:
  // Borrowed from the caller, which has to keep the simulated UART alive as long as the host.
  TSimUart& sim_;
  uint64_t pump_ns_;
  bool arming_ = false;
  uint64_t arm_start_ = 0;
};

// The window's capture of a waveform.
TTrace WindowCapture(const std::string& wave_text, const TCaptureSettings& settings) {
  std::istringstream is(wave_text);
  const TWaveform wave = ParseWaveform(is);
  // In virtual mode the time depends on the simulated accesses and pumps, not on the machine's
  // speed, so two runs give identical stamps that can be compared exactly.
  TSimUart sim(TSimUart::TTimeMode::Virtual);
  wave.Configure(sim);
  THighResTimer timer(sim.Clock());
  TSmallPort port(&sim);
  TNullComDevice device;
  // The rig refers to the locals above, so they are declared first and live until RunCapture has
  // returned.
  TCaptureRig rig{port, timer, sim.Clock(), device};
  TWindowHost host(sim, wave.PumpNs);
  // Started last, directly before the capture, once everything that reads the simulated clock has
  // been built.
  wave.Start(sim);
  TTrace trace;
  std::atomic<bool> stop{false};
  RunCapture(settings, rig, trace, host, stop);
  return trace;
}

// Drops the times and turns the states into whole numbers, so a failed comparison prints readable
// lists.
std::vector<int> States(const TTrace& t) {
  std::vector<int> s;
  for (size_t i = 0; i < t.size(); ++i) s.push_back(static_cast<int>(t[i].State));
  return s;
}

class CliCaptureTest : public ::testing::Test, public CliFixture {
 protected:
  // Runs capture --simulate on the waveform text; the trace read back, or
  // an empty one when no file was written.
  TTrace Capture(const std::string& wave_text, std::vector<std::string> args, int expected_exit = kExitOk,
                 const std::string& out_name = "out.csv") {
    // The fixed part goes in front, which leaves the test's own options at the end of the command
    // line.
    args.insert(args.begin(), {"capture", "--simulate", Write("wave.txt", wave_text), "-o", Path(out_name)});
    EXPECT_EQ(Cli(args), expected_exit) << err;
    // Looks only at whether the file exists. One left by an earlier call in the same test would be
    // read too, so such a test must remove it first.
    if (!Exists(out_name)) return {};
    return ReadTraceFile(Path(out_name));
  }
};

TEST_F(CliCaptureTest, SimulatedCaptureGivesTheWindowsTrace) {
  // Spells out the command's defaults, 0x3F8, 10 ms and DCD, so the cases without options are
  // compared with the same settings.
  TCaptureSettings dcd;
  dcd.PortAddress = 0x3F8;
  dcd.CaptureTime = 10;
  dcd.TriggerMask = 0x80;
  TCaptureSettings none = dcd;
  none.TriggerMask = 0;
  // An empty mask is not enough for an immediate start; the wait for a trigger has to be switched
  // off as well.
  none.SkipTriggerWait = true;
  TCaptureSettings cts = dcd;
  cts.TriggerMask = 0x10;
  cts.CaptureTime = 3;
  const struct {
    const char* name;
    const char* wave;
    std::vector<std::string> args;
    TCaptureSettings settings;
    // The high four bits are line levels, the low four flag a change since the last read and are
    // cleared by reading. CTS rising while DCD is up thus gives 0x91 and then 0x90. A pulse
    // shorter than the gap between two reads leaves just its flag, 0x81. The list starts and ends
    // with a 0 record.
    std::vector<int> states;
    size_t echo;  // index of a record whose echo follows one pass later, 0 for none
    // A pass makes two port accesses. At the usual 500 ns each that is 1 us; with `cost_ns 2000`
    // it is 4 us.
    double pass_us = 1;
  } cases[] = {
      // DCD rises after the arming delay: the first pass stores the whole byte.
      {"dcd trigger", "0 CTS\n1200000 CTS+DCD\n", {}, dcd, {0, 0x90, 0}, 0},
      {"cts rise while recording", "1200ms DCD\n1203ms DCD+CTS\n", {}, dcd, {0, 0x80, 0x91, 0x90, 0}, 2},
      {"cts rise, no trigger", "1005ms CTS\n", {"--trigger", "none"}, none, {0, 0x11, 0x10, 0}, 1},
      {"late trigger", "5s DCD\n", {"--trigger", "DCD"}, dcd, {0, 0x80, 0}, 0},
      {"unticked lines do not start it", "1001ms DSR+RI+DCD\n1002ms -\n1050ms CTS\n", {"--trigger", "cts", "--time", "3"},
       cts, {0, 0x10, 0}, 0},
      {"pulse between two reads", "1200ms DCD\n1205000.1us DCD+CTS\n1205000.3us DCD\n", {}, dcd, {0, 0x80, 0x81, 0x80, 0},
       0},
      {"slower port", "cost_ns 2000\npump_ns 5000\n1005ms CTS\n", {"--trigger", "none"}, none, {0, 0x11, 0x10, 0}, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TTrace t = Capture(c.wave, c.args);
    EXPECT_EQ(States(t), c.states);
    // Compares the stamps as well as the states, so the command and the window must agree to the
    // last pass.
    EXPECT_TRUE(t == WindowCapture(c.wave, c.settings));
    if (c.echo) {
      EXPECT_EQ(t[c.echo + 1].Time - t[c.echo].Time, c.pass_us);
    }
    EXPECT_NE(out.find("Трасса записана"), std::string::npos);
  }
  EXPECT_EQ(Capture("0 CTS\n1200000 CTS+DCD\n", {})[1].Time, 1.0) << "one pass after the start of recording";
}

TEST_F(CliCaptureTest, ClosingRecordHoldsTheTotalRecordingTime) {
  // No line ever changes, so the trace holds just its opening and closing records.
  const TTrace t = Capture("", {"--trigger", "none"});
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].State, 0.0);
  // One pass is two accesses of 500 ns.
  EXPECT_GT(t[1].Time, 9000.0);
  // The limit is 10 ms, that is 10000 us, and the closing stamp must not go past it. It is also
  // cut to whole microseconds, as the next check shows.
  EXPECT_LE(t[1].Time, 10000.0);
  EXPECT_EQ(t[1].Time, std::floor(t[1].Time));
  EXPECT_NE(out.find("Время последнего захвата: 10 ms"), std::string::npos) << out;
  // The same in a VCD file.
  EXPECT_TRUE(Capture("", {"--trigger", "none"}, kExitOk, "out.vcd") == t);
}

// Held outputs seen through loop-back lines: RTS drives CTS, DTR drives DSR.
TEST_F(CliCaptureTest, HeldLinesReachTheModemControlRegister) {
  const struct {
    const char* hold;
    // With RTS looped to CTS (0x10) and DTR to DSR (0x20), the levels read back tell which outputs
    // were held.
    uint8_t levels;
  } cases[] = {{"none", 0x00}, {"RTS", 0x10}, {"DTR", 0x20}, {"RTS,DTR", 0x30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hold);
    const TTrace t = Capture("loop RTS CTS\nloop DTR DSR\n", {"--trigger", "none", "--hold", c.hold, "--time", "2"});
    ASSERT_GE(t.size(), 3u);
    // Leaves out the first and the closing record, which do not carry levels read during the
    // recording.
    for (size_t i = 1; i + 1 < t.size(); ++i) EXPECT_EQ(static_cast<int>(t[i].State) & 0xF0, c.levels) << i;
    // Without a hold RTS still pulses at the start of recording: CTS's
    // change bit shows it, its level does not.
    EXPECT_EQ(static_cast<int>(t[1].State) & 0x01, 0x01);
    // The last record before the closing one has no change bits left, so the whole byte equals the
    // levels.
    EXPECT_EQ(static_cast<int>(t[t.size() - 2].State), c.levels) << "the steady levels";
  }
}

TEST_F(CliCaptureTest, TimeStampCounterGivesTheSameStamps) {
  const std::string wave = "1200ms DCD\n1203ms DCD+CTS\n";
  const TTrace plain = Capture(wave, {});
  EXPECT_NE(out.find("производительности"), std::string::npos);
  // The `tsc` line gives the simulated machine a time stamp counter, which the plain run above
  // does not have. The stamps must come out the same whichever counter measures them.
  const TTrace tsc = Capture("tsc 3000\n" + wave, {"--tsc"});
  EXPECT_NE(out.find("TSC, 3000"), std::string::npos) << out;
  EXPECT_TRUE(err.empty()) << err;
  EXPECT_TRUE(tsc == plain);
  // Asked for but not there: said so, and the performance counter serves.
  EXPECT_TRUE(Capture(wave, {"--tsc"}) == plain);
  EXPECT_NE(err.find("TSC"), std::string::npos);
}

TEST_F(CliCaptureTest, FullTraceFailsButKeepsWhatItStored) {
  std::string wave = "cost_ns 500\n";
  // Puts 40 changes 100 us apart, from 1000100 to 1004000 us, so all fall inside the 10 ms
  // recorded after the one second of arming. Odd steps raise CTS and even ones drop it.
  for (int i = 1; i <= 40; ++i) wave += std::to_string(1000000 + 100 * i) + (i % 2 ? " CTS\n" : " -\n");
  const TTrace full = Capture(wave, {"--trigger", "none"});
  // Makes sure the unlimited trace is longer than the limit of 6 set below; otherwise the limit
  // would prove nothing.
  ASSERT_GT(full.size(), 8u);

  sys.TraceCapacityLimit = 6;
  const TTrace part = Capture(wave, {"--trigger", "none"}, kExitFailure);
  EXPECT_NE(err.find("Недостаточно памяти"), std::string::npos) << err;
  ASSERT_EQ(part.size(), 6u);
  // Five of the six records are the same as in the full trace, and the sixth place goes to the
  // closing record. A full trace is still properly closed.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(part[i].State, full[i].State) << i;
  EXPECT_EQ(part[5].State, 0.0);

  // Removes the file of the run before, which would otherwise make the check for "no file" below
  // fail.
  std::remove(Path("out.csv").c_str());
  sys.TraceCapacityLimit = 1;
  Capture(wave, {"--trigger", "none"}, kExitFailure);
  EXPECT_NE(err.find("Недостаточно памяти"), std::string::npos);
  EXPECT_FALSE(Exists("out.csv")) << "nothing was recorded";
}

// Once the waveform has no more changes to offer, waiting in virtual time would never end. The
// command has to notice this and fail instead, without leaving a file.
TEST_F(CliCaptureTest, TriggerThatCanNoLongerComeEndsTheWaitWithAnError) {
  const struct {
    const char* wave;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"# nothing changes\n", {"--trigger", "DCD,CTS"}},
      {"500ms DCD\n", {}},                           // before the arming delay ends
      {"1200ms CTS\n1300ms -\n", {}},                // not a trigger line
      {"loop DTR DCD\n", {"--hold", "DTR"}},         // held from the first arming pass
      {"pump_ns 0\n1100ms RI\n", {"--trigger", "DSR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wave);
    Capture(c.wave, c.args, kExitFailure);
    EXPECT_NE(err.find("Запуск не наступил"), std::string::npos) << err;
    EXPECT_FALSE(Exists("out.csv"));
  }
}

TEST_F(CliCaptureTest, InterruptBeforeRecordingWritesNothing) {
  // The flag is up before the command starts, so the capture is stopped ahead of its first record
  // and counts as a failure.
  volatile std::sig_atomic_t interrupt = 1;
  sys.Interrupt = &interrupt;
  Capture("1100ms CTS\n", {"--trigger", "none"}, kExitFailure);
  EXPECT_NE(err.find("прерван"), std::string::npos) << err;
  EXPECT_FALSE(Exists("out.csv"));
}

TEST_F(CliCaptureTest, ProgressOnOneLineOfATerminalOnly) {
  for (bool terminal : {true, false}) {
    sys.ErrIsTerminal = terminal;
    const TTrace t = Capture("1100ms CTS\n1200ms -\n", {"--trigger", "none", "--time", "300"});
    // Recording runs from 1000 to 1300 ms. Each of the two CTS changes gives a record with the
    // change bit and one without, so 4, plus the opening and closing records make 6.
    EXPECT_EQ(t.size(), 6u);
    if (terminal) {
      // "\r" goes back to the start of the line, so each update overwrites the one before, and
      // "\x1b[K" clears what a longer text left behind. The line break comes only after the last
      // update.
      EXPECT_NE(err.find("\rЗапись: 300 из 300 ms, изменений: 5\x1b[K\n"), std::string::npos) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line, ended before the report: " << err;
    } else {
      // Redirected to a file or a pipe, the control characters would be clutter, so no progress is
      // written at all.
      EXPECT_EQ(err.find('\r'), std::string::npos) << err;
      EXPECT_EQ(err.find("Запись:"), std::string::npos) << err;
    }
  }
}

TEST_F(CliCaptureTest, UnreadableWaveformOrOutputFails) {
  // The second line goes back in time, from 1100 to 1000 ms. The message has to name both the line
  // and the file.
  Capture("1100ms CTS\n1000ms -\n", {}, kExitFailure);
  EXPECT_NE(err.find("строка 2"), std::string::npos) << err;
  EXPECT_NE(err.find("wave.txt"), std::string::npos) << err;
  EXPECT_FALSE(Exists("out.csv"));

  // Called directly, because the Capture helper would write the waveform file first.
  EXPECT_EQ(Cli({"capture", "--simulate", Path("missing.txt"), "-o", Path("out.csv")}), kExitFailure);
  EXPECT_NE(err.find("missing.txt"), std::string::npos) << err;

  Capture("1100ms CTS\n", {"--trigger", "none"}, kExitFailure, "no-such-folder/out.csv");
  EXPECT_NE(err.find("out.csv"), std::string::npos) << err;
  // The input is all that is left in the folder, so no failed run leaves a partial or temporary
  // output behind.
  EXPECT_EQ(Files(), std::vector<std::string>{"wave.txt"});
}

// ---- the real path, through fakes of every system call

struct TFakeMachine {
  TSimUart* sim = nullptr;
  bool permit = true;
  // One entry per call, as first port, number of ports, and 1 for on or 0 for off. Refused calls
  // are logged too.
  std::vector<std::vector<unsigned long>> ioperms;
  std::vector<bool> ioperm_on_main;  // ioperm is per thread
  // Atomic because the recording thread counts up while another thread of the test polls the
  // value.
  std::atomic<int> recording_reads{0};  // port reads of the recording thread
  // The thread that builds this object, which is the test's own. Port reads from any other thread
  // are counted as the recording thread's.
  std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> tty_opens;
  std::vector<std::string> com_names;
};
// The system calls are replaced by plain functions that carry no context, so they find the machine
// here. SetUp sets the pointer and TearDown clears it, so it is valid only during a test.
TFakeMachine* g_machine = nullptr;

int FakeIoPerm(unsigned long from, unsigned long num, int on) {
  g_machine->ioperms.push_back({from, num, static_cast<unsigned long>(on)});
  g_machine->ioperm_on_main.push_back(std::this_thread::get_id() == g_machine->main);
  // The error is the return value itself, not errno, and the simulated UART stays closed.
  if (!g_machine->permit) return EPERM;
  // Granting the range also places the simulated UART there, its first port becoming the base
  // address that the test can check.
  if (on) g_machine->sim->Open(static_cast<uint16_t>(from));
  else g_machine->sim->Close();
  return 0;
}
uint8_t FakeInB(uint16_t port) {
  if (std::this_thread::get_id() != g_machine->main) ++g_machine->recording_reads;
  return g_machine->sim->In(port);
}
void FakeOutB(uint16_t port, uint8_t v) { g_machine->sim->Out(port, v); }
int FakeTtyOpen(const char* path, int) {
  g_machine->tty_opens.push_back(path);
  // Follows open(2): errno says why and -1 says that it failed. Every device is therefore reported
  // as not found, and no real one is touched.
  errno = ENOENT;
  return -1;
}
std::string FakeComPath(const std::string& name) {
  g_machine->com_names.push_back(name);
  return "/nonexistent/kestrova-test/" + name;
}

class CliRealPathTest : public CliCaptureTest {
 protected:
  void SetUp() override {
    g_machine = &machine_;
    machine_.sim = &sim_;
    // Copies the real table and then replaces the calls that reach the ports, so the remaining
    // entries keep their usual behaviour. The terminal table below is treated the same way.
    port_sys_ = guard::kPortSys;
    port_sys_.IoPerm = FakeIoPerm;
    port_sys_.InB = FakeInB;
    port_sys_.OutB = FakeOutB;
    tty_sys_ = guard::kTtySys;
    tty_sys_.Open = FakeTtyOpen;
    sys.PortSys = &port_sys_;
    sys.TtySys = &tty_sys_;
    sys.ComPath = FakeComPath;
    // The command measures with the simulated clock, so arming and recording pass in virtual time
    // here as well.
    sys.Clock = &sim_.Clock();
  }
  void TearDown() override { g_machine = nullptr; }

  TSimUart sim_{TSimUart::TTimeMode::Virtual};
  TFakeMachine machine_;
  TPortSysCalls port_sys_{};
  TTySysCalls tty_sys_{};
};

TEST_F(CliRealPathTest, DirectRegisterAccessWhenThePortsMayBeHad) {
  // CTS rises at 1001000 us, 1 ms into the recording of 2 ms that follows the one second of
  // arming.
  sim_.SetWaveform({{1001000, 0x10}});
  ASSERT_EQ(Cli({"capture", "--port", "COM2", "--trigger", "none", "--time", "2", "-o", Path("out.csv")}), kExitOk)
      << err;
  EXPECT_NE(out.find("Прямой доступ"), std::string::npos) << out;
  EXPECT_EQ(States(ReadTraceFile(Path("out.csv"))), (std::vector<int>{0, 0x11, 0x10, 0}));
  EXPECT_EQ(sim_.Base(), 0x2F8);
  EXPECT_EQ(sim_.Divisor(), 1);
  EXPECT_FALSE(sim_.Opened()) << "the ports are given back";
  // The probe, the capture's own, and the recording thread's inside it.
  const std::vector<std::vector<unsigned long>> grants = {{0x2F8, 8, 1}, {0x2F8, 8, 0}, {0x2F8, 8, 1},
                                                          {0x2F8, 8, 1}, {0x2F8, 8, 0}, {0x2F8, 8, 0}};
  // The grants nest: the probe takes and returns the ports, then the capture takes them, the
  // recording thread takes and returns its own, and the capture returns its grant last.
  EXPECT_EQ(machine_.ioperms, grants);
  // A permission holds for the calling thread alone, so the recording thread has to ask for
  // itself. The two `false` entries are its request and its release.
  EXPECT_EQ(machine_.ioperm_on_main, (std::vector<bool>{true, true, true, false, false, true}));
  EXPECT_EQ(machine_.com_names, std::vector<std::string>{"COM2"}) << "the device is held meanwhile";
  EXPECT_TRUE(machine_.tty_opens.empty());
}

// Ctrl+C, as the program's handler flags it, while the recording thread
// records a capture of 1000 s: it ends, the file holds what was recorded.
TEST_F(CliRealPathTest, InterruptDuringTheRecordingWritesWhatWasRecorded) {
  // A generator keeps the lines changing for as long as the capture runs, so there is something to
  // record whenever the interrupt comes.
  sim_.SetGenerator(DemoLevels);
  volatile std::sig_atomic_t interrupt = 0;
  sys.Interrupt = &interrupt;
  // Started before Cli, which blocks until the capture ends. It waits for the first port read off
  // the test thread, since an earlier interrupt would stop the capture before it recorded and
  // fail.
  std::thread ctrl_c([&] {
    while (machine_.recording_reads.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Leaves some real time in which records pile up, so that more than 10 are there to be found.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    interrupt = 1;
  });
  const int code = Cli({"capture", "--trigger", "none", "--time", "1000000", "-o", Path("out.csv")});
  // Joined before anything is checked, because the thread uses `interrupt`, a local of this test.
  ctrl_c.join();
  EXPECT_EQ(code, kExitOk) << err;
  EXPECT_NE(err.find("Ctrl+C"), std::string::npos) << err;
  EXPECT_NE(out.find("Приоритет записи: обычный приоритет"), std::string::npos) << out;
  const TTrace t = ReadTraceFile(Path("out.csv"));
  ASSERT_GT(t.size(), 10u);
  // The full 1000 s would be 1e9 us. A smaller closing stamp shows that the recording was cut
  // short, yet it was closed with a 0 record.
  EXPECT_LT(t.back().Time, 1e9);
  EXPECT_EQ(t.back().State, 0.0);
  EXPECT_FALSE(sim_.Opened());
}

TEST_F(CliRealPathTest, WithoutPortRightsTheDriverOfThePortIsUsed) {
  machine_.permit = false;
  EXPECT_EQ(Cli({"capture", "--port", "COM3", "-o", Path("out.csv")}), kExitFailure);
  // With direct access refused the command falls back to the device path that ComPath gives for
  // COM3. That path cannot be opened, so the capture fails with the path in its message.
  EXPECT_EQ(machine_.tty_opens, std::vector<std::string>{"/nonexistent/kestrova-test/COM3"});
  EXPECT_NE(out.find("CAP_SYS_RAWIO"), std::string::npos) << out;
  EXPECT_NE(err.find("Захват не удался"), std::string::npos) << err;
  EXPECT_NE(err.find("/nonexistent/kestrova-test/COM3 не найдено"), std::string::npos) << err;
  EXPECT_FALSE(Exists("out.csv"));
}

TEST_F(CliRealPathTest, ANamedDeviceGoesStraightToTheDriver) {
  EXPECT_EQ(Cli({"capture", "--device", "/dev/ttyUSB7", "-o", Path("out.csv")}), kExitFailure);
  // A device given by name has no register address to try, so not even the probe for port rights
  // is made.
  EXPECT_TRUE(machine_.ioperms.empty());
  EXPECT_EQ(machine_.tty_opens, std::vector<std::string>{"/dev/ttyUSB7"});
  EXPECT_NE(out.find("(USB)"), std::string::npos) << out;
  EXPECT_FALSE(Exists("out.csv"));
}

TEST_F(CliRealPathTest, ABareAddressWithoutPortRightsSaysWhy) {
  machine_.permit = false;
  EXPECT_EQ(Cli({"capture", "--address", "0x1230", "-o", Path("out.csv")}), kExitFailure);
  EXPECT_NE(err.find("CAP_SYS_RAWIO"), std::string::npos) << err;
  EXPECT_NE(err.find("1230"), std::string::npos) << err;
  // An address by itself names no device, so there is no driver to fall back on. The command must
  // stop with the reason and the address, and neither open nor look up a device.
  EXPECT_TRUE(machine_.tty_opens.empty());
  EXPECT_TRUE(machine_.com_names.empty());
  EXPECT_FALSE(Exists("out.csv"));

  // With a port too: still that address's registers, never the port's
  // driver, which would read another UART.
  EXPECT_EQ(Cli({"capture", "--port", "COM2", "--address", "0x1230", "-o", Path("out.csv")}), kExitFailure);
  EXPECT_NE(err.find("CAP_SYS_RAWIO"), std::string::npos) << err;
  EXPECT_TRUE(machine_.tty_opens.empty());
  EXPECT_FALSE(Exists("out.csv"));
}

}  // namespace
}  // namespace kestrova::cli
