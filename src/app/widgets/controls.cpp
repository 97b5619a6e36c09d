/*
 * Connects Qt's widgets to the program's own event members and paints what the stock widgets do
 * not. A user's action arrives as a Qt signal, passes through Guarded and reaches the handler by
 * way of Fire, so an error there ends in the general report. The SetChecked methods raise
 * program_change_ while Qt's toggled signal runs, which mutes that path, then call Fire directly
 * so that an error goes back to their caller. The status bar and group box draw themselves from
 * stored text and the current palette.
 */
#include "app/widgets/controls.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <qdrawutil.h>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>

#include "app/widgets/error_report.h"

namespace kestrova {

namespace {
void Fire(const TNotifyEvent& e, QObject* sender) {
  if (e) e(sender);
}
}  // namespace

// ---- TCheckBox

TCheckBox::TCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  connect(this, &QAbstractButton::toggled, this, [this](bool) {
    // Silent during SetChecked: firing here too would call the handler twice, and Guarded would
    // swallow an error that the caller is meant to see.
    if (!program_change_) Guarded([this] { Fire(OnClick, this); });
  });
}

void TCheckBox::SetChecked(bool v) {
  if (v == isChecked()) return;
  program_change_ = true;
  setChecked(v);
  program_change_ = false;
  Fire(OnClick, this);
}

// ---- TRadioButton

TRadioButton::TRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
  connect(this, &QAbstractButton::toggled, this, [this](bool on) {
    // In a group the button that loses its check emits toggled as well, with on false; the test
    // keeps one choice from firing two events.
    if (on && !program_change_) Guarded([this] { Fire(OnClick, this); });
  });
}

void TRadioButton::SetChecked(bool v) {
  if (v == isChecked()) return;
  program_change_ = true;
  if (!v) {
    // An exclusive group refuses to uncheck its checked button.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(exclusive);
  } else {
    setChecked(true);
  }
  program_change_ = false;
  if (v) Fire(OnClick, this);
}

// ---- TButton

TButton::TButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  // Inside a dialog Qt makes push buttons auto-default, which would let Enter click them.
  setAutoDefault(false);
  connect(this, &QAbstractButton::clicked, this, [this] { Guarded([this] { Fire(OnClick, this); }); });
}

// ---- TRzToolButton

TRzToolButton::TRzToolButton(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::NoFocus);  // a graphic control: never takes the focus
  setAutoRaise(true);
  connect(this, &QAbstractButton::clicked, this, [this] { Guarded([this] { Fire(OnClick, this); }); });
}

void TRzToolButton::SetColor(TColor c) {
  color_ = c;
  update();
}

void TRzToolButton::SetShowColor(bool on) {
  show_color_ = on;
  // Auto-raise draws the bevel only under the mouse, so it is off while the colour shows and comes
  // back afterwards.
  setAutoRaise(!on);
  update();
}

void TRzToolButton::paintEvent(QPaintEvent* event) {
  if (!show_color_) return QToolButton::paintEvent(event);
  QStylePainter p(this);
  QStyleOptionToolButton opt;
  initStyleOption(&opt);
  // With text and icon emptied the style draws just the bevel and its pressed state. The colour
  // then covers the face inside a 3 pixel border, 18 x 16 of a 24 x 22 button.
  opt.text.clear();
  opt.icon = QIcon();
  p.drawComplexControl(QStyle::CC_ToolButton, opt);
  const QRect face = rect().adjusted(3, 3, -3, -3);
  p.fillRect(face, ToQColor(color_));
}

// ---- TStaticText

TStaticText::TStaticText(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAutoFillBackground(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::NoFocus);
  SetColor(clBtnFace);
}

void TStaticText::SetColor(TColor c) {
  color_ = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(c));
  setPalette(pal);
}

// ---- TLabel

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  adjustSize();
}

void TLabel::SetCaption(const QString& s) {
  setText(s);
  adjustSize();
}

// ---- TRzComboBox

TRzComboBox::TRzComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // activated comes from the user's choice and not from setCurrentIndex, so SetItemIndex needs no
  // flag to stay silent.
  connect(this, &QComboBox::activated, this, [this](int) { Guarded([this] { Fire(OnChange, this); }); });
}

void TRzComboBox::showPopup() {
  // Runs first, since the handler may change the items that the width below is measured from.
  Guarded([this] { Fire(OnDropDown, this); });
  // Device names are longer than the box is wide.
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth());
  QComboBox::showPopup();
}

// ---- TRzPageControl

namespace {
class TFixedTabBar : public QTabBar {
 public:
  explicit TFixedTabBar(QWidget* parent) : QTabBar(parent) {}
  int height_ = 19;

 protected:
  QSize tabSizeHint(int index) const override {
    QSize s = QTabBar::tabSizeHint(index);
    s.setHeight(height_);
    return s;
  }
};
}  // namespace

// The bar goes in before any page is added, as Qt requires. The static_casts below rely on it
// staying a TFixedTabBar.
TRzPageControl::TRzPageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TFixedTabBar(this)); }

void TRzPageControl::SetTabHeight(int h) {
  static_cast<TFixedTabBar*>(tabBar())->height_ = h;
  tabBar()->updateGeometry();
  // Make the tab widget lay its pages out again for the new bar.
  setTabPosition(tabPosition());
  tabBar()->adjustSize();
}

int TRzPageControl::TabHeight() const { return static_cast<TFixedTabBar*>(tabBar())->height_; }

// ---- TTimer

TTimer::TTimer(QObject* parent) : QTimer(parent) {
  connect(this, &QTimer::timeout, this, [this] { Guarded([this] { Fire(OnTimer, this); }); });
}

void TTimer::SetEnabled(bool on) {
  if (on == isActive()) return;
  if (on)
    start();
  else
    stop();
}

// ---- TStatusBar

TStatusBar::TStatusBar(std::initializer_list<int> widths, QWidget* parent) : QWidget(parent) {
  for (int w : widths) panels_.push_back({w, {}});
}

void TStatusBar::SetPanelText(int i, const QString& text) {
  // at() throws on a bad index, a negative one included, because the cast turns that into a huge
  // number.
  panels_.at(static_cast<size_t>(i)).text = text;
  update();
}

QRect TStatusBar::PanelRect(int i) const {
  int left = 0;
  for (int k = 0; k < i; ++k) left += panels_[static_cast<size_t>(k)].width;
  const bool last = i == PanelCount() - 1;
  // Widths 100, 50 and 80 in a 300 pixel bar put the last panel at 150 and stretch it to 150; in a
  // 200 pixel bar it keeps its 80 and is cut off at the edge.
  const int w = last ? std::max(panels_[static_cast<size_t>(i)].width, width() - left) : panels_[static_cast<size_t>(i)].width;
  return QRect(left, 0, w, height());
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect r = PanelRect(i).adjusted(0, 2, -2, 0);
    qDrawShadePanel(&p, r, palette(), true, 1);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               panels_[static_cast<size_t>(i)].text);
  }
}

// ---- TGroupBox

TGroupBox::TGroupBox(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {
  UpdateMargins();
}

void TGroupBox::SetCaption(const QString& s) {
  caption_ = s;
  update();
}

void TGroupBox::UpdateMargins() {
  const QFontMetrics fm(font());
  // Keeps a layout's children below the caption. The margin depends on the font, so changeEvent
  // calls this again when the font changes.
  setContentsMargins(2, fm.height() + 1, 2, 2);
}

void TGroupBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) UpdateMargins();
  QWidget::changeEvent(event);
}

void TGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  // With a font 16 pixels high the frame starts at 8, halfway down the caption.
  const int top = fm.height() / 2;
  qDrawShadeRect(&p, QRect(0, top, width(), height() - top), palette(), true, 1, 0);
  if (caption_.isEmpty()) return;
  const QRect title(8, 0, fm.horizontalAdvance(caption_) + 4, fm.height());
  // Painted after the frame, to wipe out the piece of its top line behind the caption.
  p.fillRect(title, palette().color(QPalette::Window));
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

// ---- TPanel

TPanel::TPanel(QWidget* parent) : QFrame(parent) { setFrameStyle(QFrame::NoFrame); }

}  // namespace kestrova
