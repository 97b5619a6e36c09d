#pragma once
// The window's side of a capture: the message pump and the arming timer
// while the capture waits, and the window's own event loop while the
// recording thread records, so that the window repaints and answers.
#include <QProgressBar>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "acquisition/capture.h"
#include "app/widgets/controls.h"

namespace kestrova {

class TWindowCaptureHost final : public ICaptureHost {
 public:
  struct THooks {
    // Runs after each message pump of a waiting capture (tests let virtual
    // time pass there).
    std::function<void()> AfterPump;
    std::function<bool()> CounterReady;
    // The recording has begun (the progress), or ended (null).
    std::function<void(const TRecordingProgress*)> Recording;
  };
  TWindowCaptureHost(TTimer& timer, THooks hooks) : timer_(timer), hooks_(std::move(hooks)) {}

  void PumpMessages() override;
  void StartArmingTimer() override { timer_.SetEnabled(true); }
  bool ArmingTimerEnabled() override { return timer_.Enabled(); }
  bool CounterReady() override { return !hooks_.CounterReady || hooks_.CounterReady(); }
  void WaitRecording(const TRecordingProgress& progress) override;
  void RecordingEnded() override;

 private:
  TTimer& timer_;
  THooks hooks_;
};

// The progress of a recording in the status bar: time recorded of the
// capture time and the changes recorded, redrawn with the diagram at most
// ten times a second.
class TLiveView : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRedrawMs = 100;

  // `tick` runs on every redraw while a recording is shown.
  TLiveView(TStatusBar* status_bar, std::function<void()> tick);

  QProgressBar* Bar() const { return bar_; }
  const TRecordingProgress* Progress() const { return progress_; }
  bool Recording() const { return progress_ != nullptr; }
  void Begin(const TRecordingProgress* progress);
  void End();
  // What the bar says: ms of the capture's ms, and the changes.
  void Show(uint32_t recorded_ms, uint32_t capture_ms, uint64_t changes);

 private:
  TStatusBar* status_bar_;
  QProgressBar* bar_;
  QTimer timer_;
  const TRecordingProgress* progress_ = nullptr;
};

}  // namespace kestrova
