// The capture command: the simulated UART in virtual time, or the real
// port through direct register access or the serial driver.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>

#include "acquisition/capture.h"
#include "acquisition/capture_params.h"
#include "acquisition/system_port_router.h"
#include "acquisition/waveform_file.h"
#include "cli/cli.h"
#include "platform/com_device.h"
#include "platform/demo_uart.h"
#include "platform/i18n.h"
#include "platform/serial_devices.h"
#include "platform/sim_uart.h"

namespace kestrova::cli {
namespace {

// The window calibrates this long at start-up; so does the command.
constexpr uint32_t kCalibrationMs = 2000;
constexpr uint64_t kArmingNs = 1000000000;
constexpr uint32_t kArmingMs = 1000;

// What both runs share: Ctrl+C, which stops the capture in any phase, and
// the progress on one line of a terminal while the capture waits and
// records.
class TCliHost : public ICaptureHost {
 public:
  TCliHost(IClock& clock, std::atomic<bool>& stop, const volatile std::sig_atomic_t* interrupt, std::ostream* progress,
           uint32_t capture_ms, const TTrace& trace)
      : clock_(clock), stop_(stop), interrupt_(interrupt), progress_(progress), capture_ms_(capture_ms),
        trace_(trace) {}

  // Ctrl+C came before the recording: nothing was recorded.
  bool Interrupted() const { return interrupted_; }
  // Ctrl+C came while recording: what was recorded is kept.
  bool InterruptedRecording() const { return interrupted_recording_; }

  void WaitRecording(const TRecordingProgress& progress) override {
    recording_ = &progress;
    while (!progress.WaitEndedFor(kPollMs)) {
      if (TakeInterrupt()) interrupted_recording_ = true;
      ShowProgress(false);
    }
    ShowProgress(true);
    recording_ = nullptr;
  }

  // Ends the progress line before anything else is written.
  void EndProgress() {
    if (progress_ && shown_) *progress_ << "\n" << std::flush;
    shown_ = false;
  }

 protected:
  // Ctrl+C stops the capture; true when it came just now.
  bool TakeInterrupt() {
    if (!interrupt_ || !*interrupt_ || stop_) return false;
    stop_ = true;
    return true;
  }
  void Waited() {
    if (TakeInterrupt()) interrupted_ = true;
    ShowProgress(false);
  }
  bool arming_ = false;

 private:
  static constexpr uint32_t kPollMs = 1;
  static constexpr int64_t kRedrawNs = 100000000;  // ten times a second

  // Redrawn on one line, at most ten times a second of real time.
  void ShowProgress(bool last) {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && shown_ && now - last_draw_ < std::chrono::nanoseconds(kRedrawNs)) return;
    last_draw_ = now;
    std::string line;
    if (recording_ && recording_->Started()) {
      const uint32_t ms = std::min(static_cast<uint32_t>(clock_.TickCount() - recording_->S0()), capture_ms_);
      const size_t n = trace_.size();
      line = Tr("Запись: %1 из %2 ms, изменений: %3", ms, capture_ms_, n > 0 ? n - 1 : 0);
    } else if (arming_) {
      line = Tr("Подготовка…");
    } else {
      line = Tr("Ожидание запуска…");
    }
    if (shown_ && line == last_line_) return;
    *progress_ << "\r" << line << "\x1b[K" << std::flush;
    last_line_ = std::move(line);
    shown_ = true;
  }

  IClock& clock_;
  std::atomic<bool>& stop_;
  const volatile std::sig_atomic_t* interrupt_;
  std::ostream* progress_;
  uint32_t capture_ms_;
  const TTrace& trace_;
  const TRecordingProgress* recording_ = nullptr;
  bool interrupted_ = false;
  bool interrupted_recording_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_draw_;
  std::string last_line_;
};

// The message pump of the simulated run: each run costs the waveform's
// pump time, the arming timer fires after one second of the UART's clock.
// Once the trigger wait has read the inputs after the waveform's last
// change without a trigger, none can come (the outputs stay as they are
// while waiting), so the wait is ended as Stop would end it.
class TSimHost final : public TCliHost {
 public:
  TSimHost(TSimUart& uart, uint64_t pump_ns, std::atomic<bool>& stop, const TCliSystem& sys, std::ostream* progress,
           uint32_t capture_ms, const TTrace& trace)
      : TCliHost(uart.Clock(), stop, sys.Interrupt, progress, capture_ms, trace), uart_(uart), pump_ns_(pump_ns),
        stop_(stop) {}

  // Virtual time of the waveform's last change.
  void SetQuietFrom(uint64_t ns) { quiet_from_ns_ = ns; }

  void PumpMessages() override {
    const bool waiting_for_trigger = !arming_;
    uart_.AdvanceNs(pump_ns_);
    if (arming_ && uart_.NowNs() - arm_start_ >= kArmingNs) arming_ = false;
    Waited();
    if (waiting_for_trigger) {
      if (read_after_quiet_) {
        no_trigger_ = true;
        stop_ = true;
      } else if (uart_.NowNs() > quiet_from_ns_) {
        read_after_quiet_ = true;  // this pass reads the final levels
      }
    }
  }
  void StartArmingTimer() override {
    arming_ = true;
    arm_start_ = uart_.NowNs();
  }
  bool ArmingTimerEnabled() override { return arming_; }

  bool NoTrigger() const { return no_trigger_; }

 private:
  TSimUart& uart_;
  uint64_t pump_ns_;
  std::atomic<bool>& stop_;
  uint64_t arm_start_ = 0;
  uint64_t quiet_from_ns_ = 0;
  bool read_after_quiet_ = false;
  bool no_trigger_ = false;
};

// The real run has no messages; its pump only looks for Ctrl+C and serves
// the arming timer on the clock.
class TRealHost final : public TCliHost {
 public:
  TRealHost(IClock& clock, std::atomic<bool>& stop, const TCliSystem& sys, std::ostream* progress,
            uint32_t capture_ms, const TTrace& trace)
      : TCliHost(clock, stop, sys.Interrupt, progress, capture_ms, trace), clock_(clock) {}
  void PumpMessages() override {
    if (arming_ && static_cast<uint32_t>(clock_.TickCount() - arm_start_) >= kArmingMs) arming_ = false;
    Waited();
  }
  void StartArmingTimer() override {
    arming_ = true;
    arm_start_ = clock_.TickCount();
  }
  bool ArmingTimerEnabled() override { return arming_; }

 private:
  IClock& clock_;
  uint32_t arm_start_ = 0;
};

std::string LineNames(uint8_t mask) {
  static constexpr const char* kNames[4] = {"CTS", "DSR", "RI", "DCD"};
  std::string s;
  for (int k = 0; k < 4; ++k) {
    if (!(mask & (0x10 << k))) continue;
    if (!s.empty()) s += ",";
    s += kNames[k];
  }
  return s;
}

void ReportCounter(const THighResTimer& timer, const TCaptureOptions& o, std::ostream& out, std::ostream& err) {
  if (o.UseTSC && !timer.UseTSC()) err << Tr("Внимание: счётчика тактов (TSC) нет, время берётся от счётчика производительности") << "\n";
  std::ostringstream rate;
  rate << timer.CountSpeed();
  out << (timer.UseTSC() ? Tr("Счётчик: TSC, %1 отсчётов/мкс", rate.str())
                         : Tr("Счётчик: производительности, %1 отсчётов/мкс", rate.str()))
      << "\n";
}

// What follows a capture whichever backend ran it.
int Finish(const TCaptureOptions& o, const TCaptureResult& r, const TTrace& trace, TCliHost& host, bool no_trigger,
           std::ostream& out, std::ostream& err) {
  host.EndProgress();
  const bool interrupted = host.Interrupted();
  switch (r.Failure) {
    case TCaptureFailure::PortNotOpened:
      err << Tr("Захват не удался: %1", r.Error) << "\n";
      return kExitFailure;
    case TCaptureFailure::TraceFull:
      err << Tr("Захват не удался: %1", r.Error) << "\n";
      if (trace.size() < 2) return kExitFailure;  // nothing was recorded
      break;
    case TCaptureFailure::None:
      if (interrupted) {
        err << Tr("Захват прерван до начала записи; файл не записан") << "\n";
        return kExitFailure;
      }
      if (no_trigger) {
        err << Tr("Запуск не наступил: линии %1 не изменились до конца файла формы сигналов; файл не записан",
                  LineNames(o.TriggerMask))
            << "\n";
        return kExitFailure;
      }
      break;
  }
  out << Tr("Время последнего захвата: %1 ms", static_cast<uint32_t>(r.CaptureEndTick - r.S0)) << "\n";
  std::ostringstream length;
  length << trace.back().Time;
  out << Tr("Записей: %1, длительность записи: %2 мкс", trace.size(), length.str()) << "\n";
  try {
    WriteTraceFile(trace, o.Output, o.Format);
  } catch (const ETraceFileError& e) {
    err << Tr("Ошибка: %1", e.what()) << "\n";
    return kExitFailure;
  }
  out << Tr("Трасса записана в «%1»", o.Output) << "\n";
  if (host.InterruptedRecording()) err << Tr("Запись прервана (Ctrl+C); записанное сохранено") << "\n";
  return r.Failure == TCaptureFailure::None ? kExitOk : kExitFailure;
}

TCaptureSettings SettingsOf(const TCaptureOptions& o) {
  TCaptureSettings s;
  s.PortAddress = o.PortAddress();
  s.DeviceName = o.DeviceName();
  s.CaptureTime = o.TimeMs;
  s.HoldMask = o.HoldMask;
  s.TriggerMask = o.NoTrigger ? 0 : o.TriggerMask;
  s.SkipTriggerWait = o.NoTrigger;
  return s;
}

int RunSimulated(const TCaptureOptions& o, std::ostream& out, std::ostream& err, const TCliSystem& sys) {
  TWaveform wave;
  try {
    wave = ReadWaveformFile(o.Simulate);
  } catch (const EWaveformError& e) {
    err << e.what() << "\n";
    return kExitFailure;
  }
  TSimUart uart(TSimUart::TTimeMode::Virtual);
  wave.Configure(uart);  // the counter must be there before the timer
  THighResTimer timer(uart.Clock());
  timer.SetUseTSC(o.UseTSC);
  timer.Calibrate(kCalibrationMs);
  out << Tr("Доступ: моделируемый UART по файлу «%1»", o.Simulate) << "\n";
  ReportCounter(timer, o, out, err);

  TSmallPort port(&uart);
  TNullComDevice device;
  TCaptureRig rig{port, timer, uart.Clock(), device};
  TTrace trace;
  trace.SetCapacityLimit(sys.TraceCapacityLimit);
  std::atomic<bool> stop{false};
  TSimHost host(uart, wave.PumpNs, stop, sys, sys.ErrIsTerminal ? &err : nullptr, o.TimeMs, trace);
  const uint64_t start_ns = wave.Start(uart);
  host.SetQuietFrom(start_ns + (wave.Changes.empty() ? 0 : static_cast<uint64_t>(std::llround(wave.Changes.back().TimeUs * 1000))));
  const TCaptureResult r = RunCapture(SettingsOf(o), rig, trace, host, stop);
  return Finish(o, r, trace, host, host.NoTrigger(), out, err);
}

int RunOnRoute(const TCaptureOptions& o, const TPortRoute& route, IClock& clock, std::ostream& out, std::ostream& err,
               const TCliSystem& sys);

int RunReal(const TCaptureOptions& o, std::ostream& out, std::ostream& err, const TCliSystem& sys) {
  TSystemPorts ports;
  ports.PortSys = sys.PortSys;
  ports.TtySys = sys.TtySys;
  if (sys.ComPath) ports.ComPath = sys.ComPath;
  const uint16_t base = o.PortAddress();
  bool direct_ok = false;
  std::string direct_error;
  if (o.Device.empty()) {
    // Asking for the ports is the surest way to learn whether they may be had.
    TDirectPortBackend probe(*sys.PortSys);
    direct_ok = probe.Open(base);
    direct_error = probe.LastError();
    probe.Close();
  }
  ports.HasRawIo = [direct_ok] { return direct_ok; };
  TSystemPortRouter router(std::move(ports));
  const TPortRoute route = router.RouteFor(o.RouteItem(), base);
  if (direct_ok) {
    out << Tr("Доступ: %1, адрес %2", route.AccessText, AdrText(base)) << "\n";
  } else if (dynamic_cast<TTyPort*>(route.Backend)) {
    if (o.Device.empty()) out << direct_error << "\n";
    out << Tr("Доступ: %1", route.AccessText) << "\n";
  }
  // A bare address without the right: the capture's error says why.
  return RunOnRoute(o, route, sys.Clock ? *sys.Clock : SystemClock(), out, err, sys);
}

// The demo's simulated UART on the real clock, as kestrova-demo has it.
int RunDemo(const TCaptureOptions& o, std::ostream& out, std::ostream& err, const TCliSystem& sys) {
  const std::unique_ptr<TSimUart> uart = MakeDemoUart(TSimUart::TTimeMode::Real);
  TNullComDevice device;
  out << Tr("Доступ: моделируемый UART демонстрации") << "\n";
  return RunOnRoute(o, TPortRoute{uart.get(), &device, {}}, uart->Clock(), out, err, sys);
}

int RunOnRoute(const TCaptureOptions& o, const TPortRoute& route, IClock& clock, std::ostream& out, std::ostream& err,
               const TCliSystem& sys) {
  THighResTimer timer(clock);
  timer.SetUseTSC(o.UseTSC);
  timer.Calibrate(kCalibrationMs);
  ReportCounter(timer, o, out, err);

  TSmallPort port(route.Backend);
  TCaptureRig rig{port, timer, clock, *route.Device};
  rig.Sched = sys.Sched;
  TTrace trace;
  trace.SetCapacityLimit(sys.TraceCapacityLimit);
  std::atomic<bool> stop{false};
  TRealHost host(clock, stop, sys, sys.ErrIsTerminal ? &err : nullptr, o.TimeMs, trace);
  const TCaptureResult r = RunCapture(SettingsOf(o), rig, trace, host, stop);
  host.EndProgress();
  out << Tr("Приоритет записи: ") << SchedulingText(r.Scheduling) << "\n";
  return Finish(o, r, trace, host, false, out, err);
}

}  // namespace

int RunCaptureCommand(const TCaptureOptions& options, std::ostream& out, std::ostream& err, const TCliSystem& sys) {
  if (options.Demo) return RunDemo(options, out, err, sys);
  return options.Simulate.empty() ? RunReal(options, out, err, sys) : RunSimulated(options, out, err, sys);
}

}  // namespace kestrova::cli
