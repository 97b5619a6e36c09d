/*
 * Keeps the window alive during a capture by running Qt's event loop from inside the capture's
 * waits. The Recording hook brackets the recording with its progress and then null, and TLiveView
 * turns that progress into timed redraws and a bar over the status panels.
 */
#include "app/live_capture.h"

#include <QCoreApplication>
#include <algorithm>

namespace kestrova {

void TWindowCaptureHost::PumpMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (hooks_.AfterPump) hooks_.AfterPump();
}

void TWindowCaptureHost::WaitRecording(const TRecordingProgress& progress) {
  if (hooks_.Recording) hooks_.Recording(&progress);
  // RecordingEnded posts an event, so the wait cannot sleep past the end.
  while (!progress.Ended()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  if (hooks_.Recording) hooks_.Recording(nullptr);
}

void TWindowCaptureHost::RecordingEnded() {
  // The queued call does nothing; its arrival alone wakes the loop in WaitRecording.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

TLiveView::TLiveView(TStatusBar* status_bar, std::function<void()> tick)
    : QObject(status_bar), status_bar_(status_bar), bar_(new QProgressBar(status_bar)) {
  bar_->setObjectName(QStringLiteral("CaptureProgress"));
  bar_->setTextVisible(true);
  bar_->setAlignment(Qt::AlignCenter);
  bar_->hide();
  timer_.setInterval(kRedrawMs);
  connect(&timer_, &QTimer::timeout, this, [this, tick = std::move(tick)] {
    // Ticks are dropped until the recording has started, as there is no start time to count from
    // yet.
    if (progress_ && progress_->Started()) tick();
  });
}

void TLiveView::Begin(const TRecordingProgress* progress) {
  progress_ = progress;
  timer_.start();
}

void TLiveView::End() {
  timer_.stop();
  // The progress belongs to the capture, so the pointer is dropped with the timer stopped.
  progress_ = nullptr;
  bar_->hide();
}

void TLiveView::Show(uint32_t recorded_ms, uint32_t capture_ms, uint64_t changes) {
  // Over the panels of the last capture and of the drawing time.
  const QRect area = status_bar_->PanelRect(2).united(status_bar_->PanelRect(status_bar_->PanelCount() - 1));
  bar_->setGeometry(area.adjusted(0, 2, -2, 0));
  // QProgressBar shows a busy indicator for the range 0 to 0, so the maximum is at least 1.
  bar_->setRange(0, static_cast<int>(std::max<uint32_t>(capture_ms, 1)));
  bar_->setValue(static_cast<int>(std::min(recorded_ms, capture_ms)));
  bar_->setFormat(tr("%1 из %2 ms, изменений: %3").arg(recorded_ms).arg(capture_ms).arg(changes));
  bar_->show();
}

}  // namespace kestrova
