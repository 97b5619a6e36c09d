// Runs only inside the throw-away QEMU guest that run_guest.sh boots: it
// drives the guest's second emulated 16550 (0x2F8, /dev/ttyS1) once through
// its registers and once through the guest kernel's 8250 driver, as the real
// program routes COM2 with and without the right to the registers, with the
// UART in loopback, and checks that both give the same results.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/capture.h"
#include "acquisition/system_port_router.h"
#include "acquisition/trace.h"
#include "platform/clock.h"
#include "platform/com_device.h"
#include "platform/direct_port.h"
#include "platform/high_res_timer.h"
#include "platform/serial_devices.h"
#include "platform/small_port.h"
#include "platform/tty_port.h"

namespace {

using namespace kestrova;

constexpr uint16_t kBase = 0x2F8;
constexpr const char* kItem = "COM2";  // the guest's ttyS1
constexpr uint16_t kMcr = kBase + kUartMcr;
constexpr uint16_t kMsr = kBase + kUartMsr;
constexpr uint8_t kLoop = 0x10, kOut2 = 0x08, kOut1 = 0x04, kRts = 0x02, kDtr = 0x01;

int g_failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("KESTROVA-CHECK %s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++g_failures;
}

std::string Hex(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v);
  return b;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// This binary pokes I/O ports; it must never run on a real machine.
bool InTestGuest() {
  return ReadFile("/proc/cmdline").find("kestrova.guest=1") != std::string::npos &&
         ReadFile("/sys/class/dmi/id/sys_vendor").find("QEMU") != std::string::npos;
}

// The lines a looped-back 16550 shows for an MCR value, MSR bits 4 to 7.
uint8_t LoopLines(uint8_t mcr) {
  return static_cast<uint8_t>(((mcr & kRts) ? 0x10 : 0) | ((mcr & kDtr) ? 0x20 : 0) |
                              ((mcr & kOut1) ? 0x40 : 0) | ((mcr & kOut2) ? 0x80 : 0));
}

// The change bits a UART latches between two line states.
uint8_t Delta(uint8_t before, uint8_t after) {
  const uint8_t c = before ^ after;
  return static_cast<uint8_t>(((c & 0x10) ? 0x01 : 0) | ((c & 0x20) ? 0x02 : 0) |
                              ((before & 0x40) && !(after & 0x40) ? 0x04 : 0) |
                              ((c & 0x80) ? 0x08 : 0));
}

// Both ways of reaching the UART, each with the loop-back switched on and
// the same MCR value to start from. OUT2 is the 8250 driver's while the port
// is open, so the direct side sets it too.
bool g_qemu_loop_has_deltas = false;

void Probe() {
  struct Step {
    uint8_t mcr;
    const char* what;
  };
  const Step steps[] = {{kLoop | kOut2, "loop"},       {kLoop | kOut2 | kRts, "RTS"},
                        {kLoop | kOut2 | kRts | kDtr, "RTS+DTR"}, {kLoop | kOut2 | kDtr, "DTR"},
                        {kLoop | kOut2 | kDtr | kOut1, "DTR+OUT1"}, {kLoop | kOut2, "none"}};
  std::vector<uint8_t> direct, driver;

  TDirectPortBackend reg;
  Check(reg.Open(kBase), "ioperm on 0x2F8 in the guest: " + reg.LastError());
  std::printf("KESTROVA-PROBE direct before: MCR=%s MSR=%s\n", Hex(reg.In(kMcr)).c_str(),
              Hex(reg.In(kMsr)).c_str());
  for (const Step& s : steps) {
    reg.Out(kMcr, s.mcr);
    direct.push_back(reg.In(kMsr));
    std::printf("KESTROVA-PROBE direct %-8s MCR=%s MSR=%s\n", s.what, Hex(reg.In(kMcr)).c_str(),
                Hex(direct.back()).c_str());
  }
  reg.Close();
  g_qemu_loop_has_deltas = (direct[1] & 0x0F) != 0;
  std::printf("KESTROVA-PROBE the emulated UART %s change bits in loop-back\n",
              g_qemu_loop_has_deltas ? "sets" : "sets no");

  TTyPort tty("/dev/ttyS1");
  Check(tty.Open(kBase), "open /dev/ttyS1: " + tty.LastError());
  std::printf("KESTROVA-PROBE driver before: MCR=%s MSR=%s\n", Hex(tty.In(kMcr)).c_str(),
              Hex(tty.In(kMsr)).c_str());
  for (const Step& s : steps) {
    tty.Out(kMcr, s.mcr);
    driver.push_back(tty.In(kMsr));
    std::printf("KESTROVA-PROBE driver %-8s MCR=%s MSR=%s\n", s.what, Hex(tty.In(kMcr)).c_str(),
                Hex(driver.back()).c_str());
  }
  tty.Close();

  uint8_t before = LoopLines(steps[0].mcr);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const uint8_t lines = LoopLines(steps[i].mcr);
    const uint8_t uart = static_cast<uint8_t>(lines | (i ? Delta(before, lines) : 0));
    Check((direct[i] & 0xF0) == lines, std::string("registers show the looped lines for ") +
                                           steps[i].what + ": " + Hex(direct[i]));
    Check((driver[i] & 0xF0) == lines,
          std::string("driver shows the looped lines for ") + steps[i].what + ": " + Hex(driver[i]));
    if (i) Check(driver[i] == uart, std::string("driver change bits for ") + steps[i].what);
    before = lines;
  }
}

// Between a port and its backend: keeps the loop-back on, and once armed
// plays a fixed pattern on RTS, DTR and OUT1 (the looped CTS, DSR and RI),
// as a device under test would, stepping every kStep status reads. It
// depends on the pass count alone, so both backends see the same lines.
class TLoopStimulus final : public IPortBackend {
 public:
  explicit TLoopStimulus(IPortBackend& inner) : inner_(inner) {}
  bool Open(uint16_t base) override { return inner_.Open(base); }
  void Close() override { inner_.Close(); }
  bool Opened() const override { return inner_.Opened(); }
  std::string LastError() const override { return inner_.LastError(); }
  uint8_t In(uint16_t address) override {
    const uint8_t v = inner_.In(address);
    if (address == kMsr && armed_) ++reads_;
    return v;
  }
  void Out(uint16_t address, uint8_t value) override {
    // Until armed RI stays low: the driver sets the outputs it remembers
    // from the last session when the held device is opened, OUT1 among them.
    if (address == kMcr && !armed_) value = static_cast<uint8_t>(value & ~kOut1);
    if (address == kMcr) value = static_cast<uint8_t>((value | kLoop) ^ Pattern());
    inner_.Out(address, value);
  }
  void Arm() { armed_ = true; }
  bool Finished() const { return reads_ / kStep >= std::size(kPattern); }

 private:
  static constexpr uint64_t kStep = 16;
  static constexpr uint8_t kPattern[] = {0,           kRts,        kRts | kDtr, kDtr, kDtr | kOut1,
                                         kOut1,       kRts | kOut1, 0,          kOut1, 0};
  uint8_t Pattern() const {
    const uint64_t step = reads_ / kStep;
    return armed_ && step < std::size(kPattern) ? kPattern[step] : 0;
  }
  IPortBackend& inner_;
  bool armed_ = false;
  uint64_t reads_ = 0;
};

// The window's part: a short arming delay, and a rising RI (OUT1 through the
// loop) on the third trigger pass, since in loop-back nothing else moves.
class TGuestHost final : public ICaptureHost {
 public:
  TGuestHost(TSmallPort& port, TLoopStimulus& stim) : port_(port), stim_(stim) {}
  void StartArmingTimer() override {
    arming_ = true;
    arm_end_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  }
  bool ArmingTimerEnabled() override {
    if (arming_ && std::chrono::steady_clock::now() >= arm_end_) arming_ = false;
    return arming_;
  }
  void PumpMessages() override {
    if (arming_) return;
    if (++trigger_passes_ == 3) {
      stim_.Arm();
      port_.WriteByte(kMcr, port_.ReadByte(kMcr) | kOut1);
    }
  }

 private:
  TSmallPort& port_;
  TLoopStimulus& stim_;
  bool arming_ = false;
  std::chrono::steady_clock::time_point arm_end_;
  int trigger_passes_ = 0;
};

struct TRun {
  std::vector<uint8_t> states;  // records 1 .. n-2, the closing record left out
  uint64_t passes = 0;
  double recorded_us = 0;
  bool finished = false;
};

TRun Capture(const TPortRoute& route, uint8_t hold) {
  IPortBackend& backend = *route.Backend;
  // Same start for both: loop-back on, OUT2 as the driver keeps it, OUT1 off.
  if (backend.Open(kBase)) {
    backend.Out(kMcr, kLoop | kOut2);
    backend.Close();
  }
  TLoopStimulus stim(backend);
  TSmallPort port(&stim);
  THighResTimer timer;
  TCaptureRig rig{port, timer, SystemClock(), *route.Device};
  TGuestHost host(port, stim);
  TCaptureSettings settings;
  settings.PortAddress = kBase;
  settings.DeviceName = kItem;
  settings.CaptureTime = 300;
  settings.HoldMask = hold;
  settings.TriggerMask = 0x40;  // RI
  TTrace trace;
  std::atomic<bool> stop{false};
  const TCaptureResult r = RunCapture(settings, rig, trace, host, stop);
  TRun run;
  Check(r.Failure == TCaptureFailure::None, "capture ran: " + r.Error);
  Check(r.DeviceHeld, "the device was held: " + route.AccessText);
  run.passes = r.RecordingPasses;
  run.finished = stim.Finished();
  if (trace.size() >= 2) run.recorded_us = trace.back().Time;
  for (size_t i = 1; i + 1 < trace.size(); ++i)
    run.states.push_back(static_cast<uint8_t>(trace[i].State));
  return run;
}

std::string Join(const std::vector<uint8_t>& v) {
  std::string s;
  for (uint8_t b : v) s += (s.empty() ? "" : " ") + Hex(b);
  return s;
}

// What a UART would have stored for a sequence of line states: each change
// with its change bits, then the same lines once the read cleared them.
std::vector<uint8_t> UartStates(const std::vector<uint8_t>& lines) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const uint8_t d = i ? Delta(lines[i - 1], lines[i]) : 0;
    out.push_back(static_cast<uint8_t>(lines[i] | d));
    if (d) out.push_back(lines[i]);
  }
  return out;
}

std::vector<uint8_t> LinesOnly(const std::vector<uint8_t>& states) {
  std::vector<uint8_t> out;
  for (uint8_t s : states)
    if (out.empty() || out.back() != (s & 0xF0)) out.push_back(s & 0xF0);
  return out;
}

void CompareCaptures() {
  struct Hold {
    uint8_t mask;
    const char* what;
  };
  for (const Hold& h : {Hold{0, "none"}, Hold{kRts, "RTS"}, Hold{kDtr, "DTR"},
                        Hold{kRts | kDtr, "RTS+DTR"}}) {
    // The real program's routes for the same item, with and without the
    // right to the registers.
    TSystemPorts with_right, without_right;
    without_right.HasRawIo = [] { return false; };
    TSystemPortRouter direct_router(with_right), driver_router(without_right);
    const TPortRoute direct_route = direct_router.RouteFor(kItem, kBase);
    const TPortRoute driver_route = driver_router.RouteFor(kItem, kBase);
    Check(dynamic_cast<TDirectPortBackend*>(direct_route.Backend) != nullptr, "registers with the right");
    Check(dynamic_cast<TTyPort*>(driver_route.Backend) != nullptr, "the driver without it");
    const TRun direct = Capture(direct_route, h.mask);
    const TRun driver = Capture(driver_route, h.mask);
    std::printf("KESTROVA-CAPTURE hold %-7s direct: %zu records, %llu passes, %.0f us: %s\n", h.what,
                direct.states.size(), static_cast<unsigned long long>(direct.passes),
                direct.recorded_us, Join(direct.states).c_str());
    std::printf("KESTROVA-CAPTURE hold %-7s driver: %zu records, %llu passes, %.0f us: %s\n", h.what,
                driver.states.size(), static_cast<unsigned long long>(driver.passes),
                driver.recorded_us, Join(driver.states).c_str());
    const std::string tag = std::string(" (hold ") + h.what + ")";
    Check(direct.finished && driver.finished, "the stimulus ran to its end in both" + tag);
    Check(direct.states.size() >= 8, "the direct capture saw the stimulus" + tag);
    const std::vector<uint8_t> lines = LinesOnly(direct.states);
    Check(LinesOnly(driver.states) == lines, "same line sequence through both" + tag);
    Check(driver.states == UartStates(lines), "driver records carry the UART's change bits" + tag);
    if (g_qemu_loop_has_deltas)
      Check(direct.states == driver.states, "same records through both" + tag);
    else
      Check(direct.states == lines, "direct records are the emulated lines" + tag);
  }
}

// The guest has two emulated UARTs; ttyS2 and ttyS3 are the driver's
// placeholders with nothing behind them.
void Enumerate() {
  std::string names;
  for (const auto& d : FindSerialDevices({}, true)) names += (names.empty() ? "" : " ") + d.Name;
  std::printf("KESTROVA-DEVICES %s\n", names.c_str());
  Check(names == "ttyS0 ttyS1", "the UARTs found are the two emulated ones");
  Check(FindSerialDevices().empty(), "none beyond COM1..COM4");
  Check(TSerialScanRoots::ProbeUartType("/dev/ttyS1"), "TIOCGSERIAL finds the UART of ttyS1");
  Check(!TSerialScanRoots::ProbeUartType("/dev/ttyS2"), "TIOCGSERIAL finds no UART behind ttyS2");
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (!InTestGuest()) {
    std::fprintf(stderr, "kestrova-qemu-guest: not inside the test guest, doing nothing\n");
    return 2;
  }
  Enumerate();
  Check(ProcessHasRawIo(), "the guest's root has CAP_SYS_RAWIO");
  Probe();
  if (g_failures == 0) CompareCaptures();
  std::printf("KESTROVA-RESULT %s (%d failed checks)\n", g_failures ? "FAIL" : "PASS", g_failures);
  return g_failures ? 1 : 0;
}
