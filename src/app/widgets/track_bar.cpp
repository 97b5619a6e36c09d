/*
 * Maps an integer range onto a strip of pixels and back, paints it, and turns mouse and key input
 * into position changes. ThumbCentre and PositionAt convert in opposite directions over the same
 * track, so painting and hit testing agree. A left press drags the thumb or pages towards the
 * pointer, and a timer repeats the page step until the thumb arrives, the button is released or
 * focus is lost. User input goes through UserSetPosition into SetPosition, which notifies
 * listeners.
 */
#include "app/widgets/track_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "app/widgets/error_report.h"

namespace kestrova {

namespace {
constexpr int kMargin = 4;        // from the edge to the thumb's outer side
constexpr int kTrackTop = 8;      // the groove's top row
constexpr int kThumbTop = 2;
constexpr int kThumbHeight = 20;
constexpr int kTickTop = 25;
constexpr int kFirstRepeatMs = 200;
constexpr int kRepeatMs = 100;

int32_t Clamp64(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi)); }
}  // namespace

TRzTrackBar::TRzTrackBar(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  connect(&repeat_, &QTimer::timeout, this, [this] {
    // The first timeout comes after kFirstRepeatMs; later ones use this shorter interval until
    // another press starts the timer afresh.
    repeat_.setInterval(kRepeatMs);
    Guarded([this] { PageStep(); });
  });
}

void TRzTrackBar::SetPosition(int32_t v) {
  if (v == position_) return;
  position_ = std::clamp(v, min_, max_);
  update();
  emit Changed();
  if (OnChange) OnChange(this);
}

void TRzTrackBar::SetMax(int32_t m) {
  if (m == max_) return;
  // The bound must change before SetPosition runs, as that clamps against max_. With Min 0, Max 10
  // and Position 8, SetMax(5) stores 5 and then pulls Position to 5.
  max_ = m <= min_ ? min_ + 1 : m;
  if (position_ > max_) SetPosition(max_);
  update();
}

void TRzTrackBar::SetMin(int32_t m) {
  if (m == min_) return;
  min_ = m >= max_ ? max_ - 1 : m;
  if (position_ < min_) SetPosition(min_);
  update();
}

void TRzTrackBar::SetTickStep(int32_t v) {
  tick_step_ = v;
  update();
}

int TRzTrackBar::TrackLeft() const { return kMargin + ThumbWidth() / 2; }
int TRzTrackBar::TrackRight() const { return std::max(TrackLeft(), width() - 1 - kMargin - ThumbWidth() / 2); }

int TRzTrackBar::ThumbCentre() const {
  const int64_t span = int64_t{max_} - min_;
  const int px = TrackRight() - TrackLeft();
  if (span <= 0) return TrackLeft();
  // The product is formed in 64 bits, since the span can reach 2^32 - 1. At width 225 the track
  // runs from 9 to 215, so position 5 of 0..10 sits at 9 + 5 * 206 / 10 = 112.
  return TrackLeft() + static_cast<int>((int64_t{position_} - min_) * px / span);
}

int32_t TRzTrackBar::PositionAt(int x) const {
  const int px = TrackRight() - TrackLeft();
  if (px <= 0) return min_;
  const int64_t span = int64_t{max_} - min_;
  const int64_t rel = std::clamp<int64_t>(x - TrackLeft(), 0, px);
  // Nearest position to the pixel, so that a drag reaches both ends.
  return Clamp64(min_ + (rel * span + px / 2) / px, min_, max_);
}

std::vector<int> TRzTrackBar::TickColumns() const {
  std::vector<int> cols;
  const int left = TrackLeft(), right = TrackRight();
  const int64_t span = int64_t{max_} - min_;
  if (span <= 0 || right <= left) return cols;
  const int px = right - left;
  // A step of zero or less leaves just the two end marks.
  const int64_t step = tick_step_ > 0 ? tick_step_ : span;
  const int64_t ticks = span / step;  // ticks after the one at Min
  if (ticks <= px) {
    for (int64_t k = 0; k <= ticks; ++k) cols.push_back(left + static_cast<int>(k * step * px / span));
    if (span % step != 0) cols.push_back(right);  // the end always has its mark
  } else {
    // Denser than the pixels: every column carries a tick.
    for (int x = left; x <= right; ++x) cols.push_back(x);
  }
  // Rounding down can put two ticks in one column: span 15, step 2 and px 7 place k = 0 and k = 1
  // both at the left end. The columns never decrease, so unique finds such neighbours without
  // sorting.
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  return cols;
}

void TRzTrackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  // Groove.
  const QRect groove(TrackLeft() - 2, kTrackTop, TrackRight() - TrackLeft() + 5, 4);
  qDrawShadePanel(&p, groove, pal, true, 1);
  // Ticks.
  const std::vector<int> cols = TickColumns();
  last_tick_count_ = static_cast<int>(cols.size());
  p.setPen(pal.color(QPalette::WindowText));
  for (int x : cols) p.drawLine(x, kTickTop, x, kTickTop + 3);
  // Thumb.
  const int cx = ThumbCentre();
  const QRect thumb(cx - ThumbWidth() / 2, kThumbTop, ThumbWidth(), kThumbHeight);
  QStyleOptionButton opt;
  opt.initFrom(this);
  opt.rect = thumb;
  opt.state |= QStyle::State_Raised;
  if (dragging_) opt.state |= QStyle::State_Sunken;
  style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
  if (hasFocus()) {
    QStyleOptionFocusRect fr;
    fr.initFrom(this);
    fr.rect = rect().adjusted(0, 0, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
  }
}

// Clamping here as well keeps the range ends quiet: SetPosition compares before it clamps, so
// Right at Max 10 must arrive as 10, not 11, to count as no change.
void TRzTrackBar::UserSetPosition(int64_t v) { SetPosition(Clamp64(v, min_, max_)); }

void TRzTrackBar::PageStep() {
  // Page until the thumb has reached the pointer or passed it.
  const int cx = ThumbCentre(), half = ThumbWidth() / 2;
  // Tests the thumb's leading edge in the direction fixed at the press, so overshooting ends the
  // paging instead of reversing it.
  const bool reached = page_direction_ > 0 ? page_target_x_ <= cx + half : page_target_x_ >= cx - half;
  if (reached) {
    repeat_.stop();
    return;
  }
  UserSetPosition(int64_t{position_} + page_direction_ * int64_t{page_size_});
}

void TRzTrackBar::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(event->position().x());
  const int cx = ThumbCentre();
  if (x >= cx - ThumbWidth() / 2 && x <= cx + ThumbWidth() / 2) {
    dragging_ = true;
    // Keeps the grip point under the pointer: a press at 115 on a thumb centred at 112 stores 3,
    // and a move to 118 asks for PositionAt(115).
    drag_offset_ = x - cx;
    update();
    return;
  }
  page_target_x_ = x;
  page_direction_ = x > cx ? 1 : -1;
  Guarded([this] { PageStep(); });
  repeat_.start(kFirstRepeatMs);
}

void TRzTrackBar::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  if (dragging_) {
    Guarded([&] { UserSetPosition(PositionAt(x - drag_offset_)); });
  } else if (repeat_.isActive()) {
    // While paging, a move just shifts the target; the timer does the stepping.
    page_target_x_ = x;
  }
}

void TRzTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  repeat_.stop();
  if (dragging_) {
    dragging_ = false;
    update();
  }
}

void TRzTrackBar::keyPressEvent(QKeyEvent* event) {
  // Held in 64 bits so that a step from either end of the int32_t range cannot overflow before
  // UserSetPosition clamps it.
  int64_t target = position_;
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: target -= 1; break;
    case Qt::Key_Right:
    case Qt::Key_Up: target += 1; break;
    case Qt::Key_Minus:
      if (!keypad) return QWidget::keyPressEvent(event);
      target -= 1;
      break;
    case Qt::Key_Plus:
      if (!keypad) return QWidget::keyPressEvent(event);
      target += 1;
      break;
    case Qt::Key_PageUp: target += page_size_; break;
    case Qt::Key_PageDown: target -= page_size_; break;
    case Qt::Key_Home: target = min_; break;
    case Qt::Key_End: target = max_; break;
    default: return QWidget::keyPressEvent(event);
  }
  event->accept();
  Guarded([&] { UserSetPosition(target); });
}

void TRzTrackBar::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void TRzTrackBar::focusOutEvent(QFocusEvent* event) {
  repeat_.stop();
  update();
  QWidget::focusOutEvent(event);
}

}  // namespace kestrova
