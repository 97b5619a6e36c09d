// The window while its recording thread records: progress, the growing
// diagram, Stop, saves and closing, on the simulated UART in virtual time.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "acquisition/trace_file.h"
#include "app/main_window.h"
#include "fake_dialogs.h"
#include "platform/demo_uart.h"
#include "platform/numeric.h"
#include "qt_app.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace kestrova {
namespace {

// The button click that starts a capture returns only when the capture has ended. Everything a
// test does meanwhile therefore runs from the events the window pumps: AfterPump moves the
// simulated time and CaptureWhile's timer calls the test's lambda.
class LiveCaptureTest : public ::testing::Test {
 protected:
  LiveCaptureTest() {
    EnsureQApp();
    dir = FreshTestFolder("kestrova-live");
    // A long capture that only Stop or closing ends soon.
    std::ofstream(dir / "Kestrova.ini") << "[main]\nCaptureTime=1000000\n";
    TWindowRig rig;
    rig.Ports = &ports;
    rig.Clock = &uart->Clock();
    rig.IniPath = (dir / "Kestrova.ini").string();
    // The hook dereferences w, so it may run only after the constructor call below has returned.
    rig.AfterPump = [this] {
      // Waiting lets virtual time pass; the arming timer fires after 1 s of it.
      uart->AdvanceNs(100000);
      if (!w->StartTimer->Enabled()) return;
      // Zero means not armed yet. The value is set once and never reset, so the fixture times one
      // arming delay per test: 10000 pumps of 100 µs make up the second.
      if (arm_start == 0) arm_start = uart->NowNs();
      if (uart->NowNs() - arm_start >= 1000000000u) w->StartTimerTimer(w->StartTimer);
    };
    w = std::make_unique<TMainWindow>(dialogs, rig);
    bar = w->findChild<QProgressBar*>(QStringLiteral("CaptureProgress"));
    w->show();
  }
  ~LiveCaptureTest() override {
    // The window goes before the folder that holds its settings file.
    w.reset();
    fs::remove_all(dir);
  }

  // Runs a capture; `during` is called every few ms of real time while it
  // records, until it returns true (and at most for 20 s).
  void CaptureWhile(const std::function<bool()>& during) {
    QTimer poll;
    poll.setInterval(5);
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // Ticks before the recording starts neither call the test nor count; 4000 counted ticks of 5
      // ms make the 20 s.
      if (!w->LiveView->Recording()) return;
      if (during() || ++polls > 4000) poll.stop();
    });
    poll.start();
    // Blocks until the capture ends. The timer fires from the event handling inside this call,
    // which is why poll and polls can be locals captured by reference.
    w->StartButtonClick(w->StartButton);
  }

  fs::path dir;
  TFakeDialogs dialogs;
  std::unique_ptr<TSimUart> uart = MakeDemoUart(TSimUart::TTimeMode::Virtual);
  TNullComDevice device;
  TFixedPortRouter ports{*uart, device, "Имитация"};
  // Declared after the dialogs, the UART and the router it refers to, so it is also destroyed
  // before them.
  std::unique_ptr<TMainWindow> w;
  // Found by object name and not owned; null when the window has no such child.
  QProgressBar* bar = nullptr;
  uint64_t arm_start = 0;
};

TEST_F(LiveCaptureTest, ShowsProgressAndTheGrowingTraceThenStopKeepsAllOfIt) {
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  size_t seen = 0;
  int32_t max_seen = 0;
  int64_t width_seen = 0;
  CaptureWhile([&] {
    // The bar counts milliseconds, so 50 means 50000 µs recorded, the lower limit for the marker
    // range and the diagram width below.
    if (!bar->isVisible() || bar->value() < 50) return false;  // some redraws first
    EXPECT_FALSE(w->StartButton->isEnabled());
    EXPECT_TRUE(w->StopButton->isEnabled());
    EXPECT_FALSE(w->PageControl->isEnabled());
    EXPECT_EQ(bar->maximum(), 1000000);
    EXPECT_TRUE(bar->text().contains(QStringLiteral("изменений:"))) << bar->text().toStdString();
    seen = w->Trace().size();
    max_seen = w->TrackBar1->Max();
    width_seen = w->ScrollBox1->DiagramWidth();
    EXPECT_EQ(w->ScrollBox1->ScrollOffset(), w->ScrollBox1->MaxScrollOffset()) << "the view follows the newest record";
    // Called from inside StartButtonClick; the recording winds up after this lambda returns, so
    // seen may be smaller than the final size.
    w->StopButtonClick(w->StopButton);
    return true;
  });
  ASSERT_GT(seen, 10u);
  EXPECT_GE(max_seen, 50000) << "the markers' range follows the time recorded";
  EXPECT_GE(width_seen, 50000);

  const TTrace& t = w->Trace();
  // At least the closing record with state 0 comes on top of what was seen.
  ASSERT_GE(t.size(), seen + 1);
  EXPECT_EQ(t.back().State, 0.0);
  // CaptureTime is 1000000 ms, which is 1e9 µs in trace time.
  EXPECT_LT(t.back().Time, 1e9) << "stopped long before its time";
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(w->StartButton->isEnabled());
  EXPECT_FALSE(w->StopButton->isEnabled());
  EXPECT_TRUE(w->PageControl->isEnabled());
  // The real recorded time, the markers' range and the picture of it all.
  const QString report = w->StatusBar1->PanelText(2);
  // Fields count from 0: in a text such as "Время последнего захвата: 10 ms" field 3 is the 10.
  const int ms = report.section(QLatin1Char(' '), 3, 3).toInt();
  // The panel shows whole milliseconds, so the limit leaves room for the rounding.
  EXPECT_NEAR(ms, t.back().Time / 1000, 1.5) << report.toStdString();
  EXPECT_EQ(w->TrackBar1->Max(), static_cast<int32_t>(RoundHalfEven(t.back().Time)));
  EXPECT_EQ(w->ScrollBox1->DiagramWidth(), static_cast<int64_t>(RoundHalfEven(t.back().Time)));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(LiveCaptureTest, SavesDuringTheRecordingWriteWhatIsRecordedSoFar) {
  const std::string csv = (dir / "sofar.csv").string();
  // Type 6 is the CSV entry of the save dialog.
  dialogs.save_answers.push_back(std::make_pair(QString::fromStdString(csv), 6));
  size_t seen = 0;
  CaptureWhile([&] {
    if (w->Trace().size() < 100) return false;
    seen = w->Trace().size();
    // The save runs while the recording is still going, so the trace may grow past seen before the
    // file is written.
    w->SaveImgButtonClick(w->SaveImgButton);
    w->StopButtonClick(w->StopButton);
    return true;
  });
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].text.toStdString();
  const TTrace saved = ReadTraceFile(csv);
  ASSERT_GE(saved.size(), seen + 1);
  // The saved part, its closing record included, is no longer than the final trace.
  EXPECT_LT(saved.size(), w->Trace().size() + 1);
  // Every seventh record is compared. The last saved one is left out: it is the closing record
  // with state 0, while the running capture may hold a real state at that place.
  for (size_t i = 0; i + 1 < saved.size(); i += 7) EXPECT_EQ(saved[i].State, w->Trace()[i].State) << i;
  EXPECT_EQ(saved.back().State, 0.0);
  EXPECT_GE(saved.back().Time, saved[saved.size() - 2].Time) << "closed where the recording had got to";
}

TEST_F(LiveCaptureTest, ClosingTheWindowStopsTheRecordingAndSavesTheSettings) {
  bool closed = false;
  CaptureWhile([&] {
    if (w->Trace().size() < 20) return false;
    // The window object outlives close(), so the checks after the capture can still read it.
    closed = w->close();
    return true;
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(w->StartButton->isEnabled()) << "the capture ended";
  EXPECT_LT(w->Trace().back().Time, 1e9);
  std::ifstream in(dir / "Kestrova.ini");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("CaptureTime=1000000"), std::string::npos);
  EXPECT_NE(text.find("[Window]"), std::string::npos) << "the settings were written";
}

// The simulated UART's clock, with a time-stamp counter whose rate the
// kernel does not give; sleeps on other threads (the rate's measurement)
// wait until released.
class TGatedSimClock : public IClock {
 public:
  explicit TGatedSimClock(IClock& sim) : sim_(sim) {}
  uint32_t TickCount() override { return sim_.TickCount(); }
  int64_t PerformanceCounter() override { return sim_.PerformanceCounter(); }
  int64_t PerformanceFrequency() override { return sim_.PerformanceFrequency(); }
  bool HasTSC() override { return true; }
  // Three counts for each count of the performance counter, which the test below expects to see
  // shown as about 3000.
  uint64_t ReadTSC() override { return static_cast<uint64_t>(sim_.PerformanceCounter()) * 3; }
  void SleepMs(uint32_t ms) override {
    // The thread that built the clock is never held. It has to keep pumping, since its own pump
    // hook sets released.
    if (std::this_thread::get_id() != creator_)
      while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sim_.SleepMs(ms);
  }
  // Atomic because the pumping thread sets it while another thread may be polling it.
  std::atomic<bool> released{false};

 private:
  IClock& sim_;
  std::thread::id creator_ = std::this_thread::get_id();
};

TEST(LiveCaptureStartTest, TheWindowDoesNotWaitForTheCountersRateButACaptureDoes) {
  EnsureQApp();
  // The process id keeps test runs that go on at the same time in separate folders.
  const fs::path dir = fs::temp_directory_path() / ("kestrova-live-rate-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "Kestrova.ini") << "[main]\nUseTSC=1\nCaptureTime=5\n";
  std::unique_ptr<TSimUart> uart = MakeDemoUart(TSimUart::TTimeMode::Virtual);
  TGatedSimClock clock(uart->Clock());
  TNullComDevice device;
  TFixedPortRouter ports{*uart, device, "Имитация"};
  TFakeDialogs dialogs;
  // Set right after construction; the pump hook dereferences it, so no pump may come earlier.
  TMainWindow* window = nullptr;
  bool recording_before_release = false;
  int pumps = 0;
  TWindowRig rig;
  rig.Ports = &ports;
  rig.Clock = &clock;
  rig.IniPath = (dir / "Kestrova.ini").string();
  rig.AfterPump = [&] {
    uart->AdvanceNs(100000);
    // The pumps alone add 1.5 s in 15000 calls, half of the 30000 after which the rate is
    // released, so the arming delay is over well before that.
    if (window->StartTimer->Enabled() && uart->NowNs() > 1500000000u) window->StartTimerTimer(window->StartTimer);
    // Long after the arming delay the rate comes.
    if (++pumps == 30000) {
      // Either sign would show a capture that began without waiting for the rate: a trace beyond
      // its first record, or a view already recording.
      recording_before_release = window->Trace().size() > 1 || window->LiveView->Recording();
      clock.released = true;
    }
  };
  {
    // This inner scope destroys the window before its folder is removed.
    TMainWindow w(dialogs, rig);
    window = &w;
    EXPECT_EQ(w.StatusBar1->PanelText(0), QStringLiteral("Используется TSC: ДА"));
    EXPECT_EQ(w.StatusBar1->PanelText(1), QStringLiteral("Частота таймера: измеряется…"));
    w.StartButtonClick(w.StartButton);
    EXPECT_GE(pumps, 30000) << "the capture waited while arming";
    EXPECT_FALSE(recording_before_release);
    EXPECT_GE(w.Trace().size(), 2u);
    // Handles events still queued, so the panel is up to date when its text is read.
    QCoreApplication::processEvents();
    // Near 3000: the pumps move the simulated time on meanwhile.
    const QString rate = w.StatusBar1->PanelText(1);
    ASSERT_TRUE(rate.startsWith(QStringLiteral("Частота таймера: "))) << rate.toStdString();
    EXPECT_NEAR(rate.section(QLatin1Char(' '), 2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 3000, 0.1);
    EXPECT_TRUE(dialogs.errors.empty());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kestrova
