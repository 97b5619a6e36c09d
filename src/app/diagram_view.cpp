/*
 * Shows a window of columns from a picture that can be wider than a scroll bar's int range. The
 * 64-bit offset_ is the truth about the position; the bar mirrors it, scaled when it must be, and
 * writes it back when the user moves the bar. A paint asks the Paint callback for the visible
 * columns as palette indices and draws them through palette_. Mouse events leave here in picture
 * columns, while middle drags and the plain wheel scroll the view itself.
 */
#include "app/diagram_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/widgets/error_report.h"

namespace kestrova {

namespace {
// Bar values when the picture is too wide for QScrollBar's int range.
constexpr int kScaledBarMax = 1 << 30;
// Columns of one scroll step: an arrow of the bar, a line of the wheel.
constexpr int kWheelLineColumns = 20;

// buttons() gives the buttons held at the event, so a move reports the ones being dragged with and
// a press includes its own button.
TShiftState ShiftOf(const QMouseEvent* e) {
  TShiftState s;
  const Qt::KeyboardModifiers m = e->modifiers();
  const Qt::MouseButtons b = e->buttons();
  s.Shift = m & Qt::ShiftModifier;
  s.Ctrl = m & Qt::ControlModifier;
  s.Alt = m & Qt::AltModifier;
  s.Left = b & Qt::LeftButton;
  s.Right = b & Qt::RightButton;
  s.Middle = b & Qt::MiddleButton;
  s.Double = e->type() == QEvent::MouseButtonDblClick;
  return s;
}
}  // namespace

TDiagramView::TDiagramView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalScrollBar()->setTracking(true);
  viewport()->setCursor(Qt::PointingHandCursor);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Window);  // the box's face where no picture is
  for (int i = 0; i < 256; ++i) palette_[static_cast<size_t>(i)] = MakeColor(uint8_t(i), uint8_t(i), uint8_t(i));
}

bool TDiagramView::BarScaled() const { return MaxScrollOffset() > INT_MAX; }

int64_t TDiagramView::MaxScrollOffset() const {
  return std::max<int64_t>(0, width_ - viewport()->width());
}

// Scaled, the bar's position is a fraction of the widest offset: with 4,000,000,000 columns to
// scroll, bar value 1 << 29 is one half and gives column 2,000,000,000. One bar step then spans
// about 3.7 columns, so the bar alone cannot reach every column.
int64_t TDiagramView::OffsetFromBar(int value) const {
  if (!BarScaled()) return value;
  const long double f = static_cast<long double>(value) / kScaledBarMax;
  return std::clamp<int64_t>(static_cast<int64_t>(f * MaxScrollOffset() + 0.5L), 0, MaxScrollOffset());
}

// The plain cast fits because an unscaled bar means the widest offset is at most INT_MAX. Scaled,
// that offset is large, so the division has no zero case.
int TDiagramView::BarFromOffset(int64_t offset) const {
  if (!BarScaled()) return static_cast<int>(offset);
  const long double f = static_cast<long double>(offset) / MaxScrollOffset();
  return static_cast<int>(f * kScaledBarMax + 0.5L);
}

void TDiagramView::UpdateScrollBar() {
  QScrollBar* bar = horizontalScrollBar();
  const int64_t max_offset = MaxScrollOffset();
  offset_ = std::clamp<int64_t>(offset_, 0, max_offset);
  // Setting the range and value calls scrollContentsBy, which would replace the exact offset_ with
  // one rounded through the bar; the flag makes it return early.
  updating_bar_ = true;
  const int client = viewport()->width();
  if (BarScaled()) {
    bar->setRange(0, kScaledBarMax);
    // Bar units per column drop below 1 here. At 4,000,000,000 columns 20 columns make 5 units; on
    // far wider pictures the product truncates to 0, hence the floor of 1.
    const long double per_column = static_cast<long double>(kScaledBarMax) / max_offset;
    bar->setPageStep(std::max(1, static_cast<int>(per_column * client)));
    bar->setSingleStep(std::max(1, static_cast<int>(per_column * kWheelLineColumns)));
  } else {
    bar->setRange(0, static_cast<int>(max_offset));
    bar->setPageStep(std::max(1, client));
    bar->setSingleStep(kWheelLineColumns);
  }
  bar->setValue(BarFromOffset(offset_));
  updating_bar_ = false;
}

void TDiagramView::SetDiagramWidth(int64_t w) {
  w = std::max<int64_t>(0, w);
  // An unchanged width repaints nothing, so a caller with new content of the same width has to ask
  // for the repaint itself.
  if (w == width_) return;
  width_ = w;
  UpdateScrollBar();
  viewport()->update();
}

void TDiagramView::SetScrollOffset(int64_t offset) {
  offset_ = std::clamp<int64_t>(offset, 0, MaxScrollOffset());
  UpdateScrollBar();
  viewport()->update();
}

int TDiagramView::PictureHeight() const {
  // The bar's visibility follows the range at once; the viewport's geometry
  // may not yet, so the height is worked out from the frame.
  const QScrollBar* bar = horizontalScrollBar();
  // A range with more than one value is what makes an as-needed bar appear.
  const bool bar_shown = bar->maximum() > bar->minimum();
  const int inner = height() - 2 * frameWidth();
  return std::max(0, inner - (bar_shown ? bar->sizeHint().height() : 0));
}

void TDiagramView::SetPalette(const std::array<TColor, 256>& entries) {
  palette_ = entries;
  viewport()->update();
}

void TDiagramView::RepaintNow() { viewport()->repaint(); }

void TDiagramView::scrollContentsBy(int, int) {
  // Past this test the move came from the bar itself, so the offset is taken from its value and
  // the deltas are not needed.
  if (updating_bar_) return;
  offset_ = OffsetFromBar(horizontalScrollBar()->value());
  viewport()->update();
}

void TDiagramView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new viewport width changes the widest offset, so the offset is clamped and the bar's range
  // set again.
  UpdateScrollBar();
}

void TDiagramView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const int h = std::min(PictureHeight(), viewport()->height());
  // A picture narrower than the viewport is painted to its last column; the background fills the
  // rest.
  const int64_t visible = std::min<int64_t>(viewport()->width(), width_ - offset_);
  if (visible <= 0 || h <= 0 || !Paint) return;
  const int w = static_cast<int>(visible);
  if (image_.width() != w || image_.height() != h) image_ = QImage(w, h, QImage::Format_Indexed8);
  QList<QRgb> table(256);
  for (int i = 0; i < 256; ++i) {
    const TColor c = palette_[static_cast<size_t>(i)];
    table[i] = qRgb(ColorR(c), ColorG(c), ColorB(c));
  }
  image_.setColorTable(table);
  // Set after Paint returns, so a buffer left half filled by an exception is not drawn.
  bool painted = false;
  Guarded([&] {
    Paint(offset_, w, h, image_.bits(), static_cast<ptrdiff_t>(image_.bytesPerLine()));
    painted = true;
  });
  if (painted) p.drawImage(0, 0, image_);
}

void TDiagramView::Wheel(QWheelEvent* e) {
  constexpr int kNotch = 120;  // angle delta of one wheel notch
  const QPoint angle = e->angleDelta();
  if (e->modifiers() & Qt::ControlModifier) {
    // Small deltas add up to whole notches: three of 50 make 150, which zooms one notch and keeps
    // 30. Division truncates towards zero, so -150 gives -1 and keeps -30.
    zoom_delta_ += angle.y();
    const int notches = zoom_delta_ / kNotch;
    zoom_delta_ -= notches * kNotch;
    const int view_x = static_cast<int>(std::floor(e->position().x()));
    if (notches && OnZoom) Guarded([&] { OnZoom(notches, offset_ + view_x, view_x); });
    return;
  }
  // Towards earlier times for the wheel turned away from the user, as a
  // page scrolls up; a tilt or a touchpad's sideways swipe scrolls likewise.
  const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
  // With three lines per notch this is 60 columns, so a delta of 120 moves the offset back by 60.
  const int64_t columns = int64_t{kWheelLineColumns} * QApplication::wheelScrollLines();
  SetScrollOffset(offset_ - static_cast<int64_t>(delta) * columns / kNotch);
}

bool TDiagramView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      TMouseButton button;
      if (e->button() == Qt::LeftButton)
        button = TMouseButton::mbLeft;
      else if (e->button() == Qt::RightButton)
        button = TMouseButton::mbRight;
      else if (e->button() == Qt::MiddleButton)
        button = TMouseButton::mbMiddle;
      else
        return true;
      // A middle press starts the pan and is still reported to OnMouseDown, so the handler has to
      // ignore it if it wants no action.
      if (button == TMouseButton::mbMiddle) {
        panning_ = true;
        pan_x_ = e->position().x();
        pan_offset_ = offset_;
      }
      const int64_t x = offset_ + static_cast<int64_t>(std::floor(e->position().x()));
      const int y = static_cast<int>(std::floor(e->position().y()));
      if (OnMouseDown) Guarded([&] { OnMouseDown(viewport(), button, ShiftOf(e), x, y); });
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      // Measured from where the pan began, not from the last move, so rounding does not add up:
      // pressed at x 300 with offset 1000, a pointer at 250 gives 1050. It runs before x is worked
      // out, so the handler gets the column under the pointer after the scroll.
      if (panning_ && (e->buttons() & Qt::MiddleButton))
        SetScrollOffset(pan_offset_ - static_cast<int64_t>(std::floor(e->position().x() - pan_x_)));
      const int64_t x = offset_ + static_cast<int64_t>(std::floor(e->position().x()));
      const int y = static_cast<int>(std::floor(e->position().y()));
      if (OnMouseMove) Guarded([&] { OnMouseMove(viewport(), ShiftOf(e), x, y); });
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) panning_ = false;
      return true;
    case QEvent::Wheel:
      Wheel(static_cast<QWheelEvent*>(event));
      return true;
    default:
      return QAbstractScrollArea::viewportEvent(event);
  }
}

}  // namespace kestrova
