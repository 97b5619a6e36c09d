/*
 * Turns the window's markers, shown rows and trace into a figures table, a frequency readout,
 * pulse tooltips, marker steps and zoom. The edge readings share one index, which Index() brings
 * up to the trace's length on demand; after a swap of traces TraceReplaced() must run before the
 * next reading. Refresh() also notes which marker moved last, and StepMarker() relies on that note
 * to pick its marker. Keys, wheel and pointer arrive through the two actions, the view's OnZoom
 * callback and eventFilter(), while diagram columns become times by dividing by the current scale.
 */
#include "app/measure_panel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "app/main_window.h"
#include "app/widgets/error_report.h"
#include "display/display_settings.h"
#include "display/time_text.h"

namespace kestrova {

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The keypad flag is masked out so that arrows on the numeric pad count too; Ctrl together with
// Shift or Alt does not match.
bool IsEdgeStepKey(const QKeyEvent* e) {
  return (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left) &&
         (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Edge times are 64-bit but a track bar position is 32-bit, so a time beyond the range sticks at
// its end instead of wrapping round.
int32_t ToPosition(int64_t t) { return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX)); }

}  // namespace

TMeasurePanel::TMeasurePanel(TMainWindow& window) : QObject(&window), w_(window) {
  TabSheet5 = new QWidget;
  TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
  w_.PageControl->addTab(TabSheet5, tr("Измерения"));
  MeasureTable = new QTableWidget(TabSheet5);
  MeasureTable->setObjectName(QStringLiteral("MeasureTable"));
  MeasureTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MeasureTable->setSelectionMode(QAbstractItemView::NoSelection);
  MeasureTable->setFocusPolicy(Qt::NoFocus);
  MeasureTable->verticalHeader()->setDefaultSectionSize(16);
  MeasureTable->horizontalHeader()->setDefaultSectionSize(96);
  MeasureTable->horizontalHeader()->setMinimumSectionSize(40);
  MeasureTable->setToolTip(tr("Измерения на отрезке между маркерами A и B по записанным уровням линий"));
  auto* layout = new QVBoxLayout(TabSheet5);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(MeasureTable);

  SpanFreqLabel = new TLabel(QString(), w_.Panel1);
  SpanFreqLabel->setObjectName(QStringLiteral("SpanFreqLabel"));
  SpanFreqLabel->move(w_.Label6->x(), w_.Label6->y() + 16);
  SpanFreqLabel->setToolTip(tr("Частота 1 / |B − A|"));

  const auto make_action = [this](const char* name, QKeyCombination key, bool forward) {
    auto* a = new QAction(QString::fromLatin1(name), &w_);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WindowShortcut);
    w_.addAction(a);
    connect(a, &QAction::triggered, this, [this, forward] { Guarded([&] { StepMarker(forward); }); });
    return a;
  };
  NextEdge = make_action("NextEdge", Qt::CTRL | Qt::Key_Right, true);
  PreviousEdge = make_action("PreviousEdge", Qt::CTRL | Qt::Key_Left, false);

  w_.ScrollBox1->OnZoom = [this](int notches, int64_t x, int view_x) { Zoom(notches, x, view_x); };
  w_.Image->installEventFilter(this);
  // The edge keys go to the window even from a focused spin edit or track
  // bar, which would take Ctrl+arrows for themselves.
  qApp->installEventFilter(this);
}

// Both hooks lead back to this object, so they are undone before it goes; the view must still
// exist at this point. The application object may already be gone, hence the test.
TMeasurePanel::~TMeasurePanel() {
  if (qApp) qApp->removeEventFilter(this);
  w_.ScrollBox1->OnZoom = nullptr;
}

// Index() compares record counts only, so a different trace of equal length would pass for the
// indexed one unless the index is emptied here.
void TMeasurePanel::TraceReplaced() {
  index_ = TEdgeIndex();
  shown_ = TShown();  // a new trace of the same length needs its own figures
}

// Extends the index only when the record count differs, so a growing capture adds its new records
// and repeated calls on a finished trace cost one comparison.
const TEdgeIndex& TMeasurePanel::Index() {
  const TTrace& trace = w_.Trace();
  if (index_.Records() != trace.size()) index_.Extend(trace);
  return index_;
}

// Bit k stands for line k in the order CTS, DSR, RI, DCD: with CTS and RI ticked the result is 1 +
// 4 = 5.
unsigned TMeasurePanel::ShownRows() const {
  const TCheckBox* shown[kLineCount] = {w_.CTS_Enabled, w_.DSR_Enabled, w_.RI_Enabled, w_.DCD_Enabled};
  unsigned rows = 0;
  for (int k = 0; k < kLineCount; ++k)
    if (shown[k]->Checked()) rows |= 1u << k;
  return rows;
}

int TMeasurePanel::ShownRowAt(int y) const {
  // A row's band takes half of the gap on either side of its box.
  const int top = kRowTop - (kRowPitch - kRowHeight) / 2;
  // Division rounds toward zero, so without this test a y just above the first band, such as top -
  // 1, would yield row 0.
  if (y < top) return -1;
  const int k = (y - top) / kRowPitch;
  if (k >= kLineCount || !(ShownRows() & (1u << k))) return -1;
  return k;
}

// Gives the diagram columns per microsecond. On false the value in s must not be used: it may be
// unset or not positive, and callers divide by it.
bool TMeasurePanel::Scale(float& s) const {
  try {
    s = DisplayScale(w_.PixPmsSpin->Value(), w_.PixPmsDiv->Value());
  } catch (const EMathError&) {
    return false;  // a divisor being typed as 0
  }
  return s > 0;
}

void TMeasurePanel::Refresh() {
  const int32_t a = w_.TrackBar1->Position(), b = w_.TrackBar2->Position();
  // This runs before the early return below so that each change of position is noticed. When both
  // markers have moved since the last call, B wins.
  if (b != last_b_) b_moved_last_ = true;
  else if (a != last_a_) b_moved_last_ = false;
  last_a_ = a;
  last_b_ = b;

  // Everything the page's text depends on belongs in this snapshot, the decimal separator
  // included; an input left out would leave stale figures on screen. The default record count of
  // SIZE_MAX makes the first call after a reset go through.
  const TShown now{w_.Trace().size(), a, b, ShownRows(), w_.GridInMCS->Checked(), DecimalSeparator()};
  if (now == shown_) return;
  shown_ = now;

  // The positions are widened before subtracting, since the distance between two 32-bit values may
  // not fit in 32 bits.
  const std::optional<double> hz = SpanFrequencyHz(double(int64_t(b) - int64_t(a)));
  SpanFreqLabel->SetCaption(hz ? FromUtf8(FrequencyText(*hz)) : QString());

  figures_ = MeasureSpan(Index(), a, b);
  const std::vector<TFigureRow> rows = FigureRows(figures_, now.Mcs);
  // Maps table columns to line numbers, as hidden rows get no column: with CTS and RI shown it
  // holds {0, 2}, and column 1 reads Cells[2].
  std::vector<int> lines;
  for (int k = 0; k < kLineCount; ++k)
    if (now.Rows & (1u << k)) lines.push_back(k);
  MeasureTable->setRowCount(static_cast<int>(rows.size()));
  MeasureTable->setColumnCount(static_cast<int>(lines.size()));
  QStringList line_names, labels;
  for (int k : lines) line_names << QString::fromLatin1(kLineNames[k]);
  for (const TFigureRow& row : rows) labels << QString::fromUtf8(row.Label);
  MeasureTable->setHorizontalHeaderLabels(line_names);
  MeasureTable->setVerticalHeaderLabels(labels);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < static_cast<int>(lines.size()); ++c) {
      const QString text = FromUtf8(rows[size_t(r)].Cells[size_t(lines[size_t(c)])]);
      // Existing cells are reused, so only new positions allocate an item; the table owns each
      // item after setItem.
      if (QTableWidgetItem* item = MeasureTable->item(r, c)) {
        item->setText(text);
      } else {
        item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        MeasureTable->setItem(r, c, item);
      }
    }
  }
}

// Leaves t as the caller set it when y is on no shown row, the scale is unusable or no edge is
// found. At 0.05 columns per microsecond, column 100 looks for the edge nearest to 2000 µs.
void TMeasurePanel::SnapToEdge(int64_t x, int y, int32_t& t) {
  const int k = ShownRowAt(y);
  float s;
  if (k < 0 || !Scale(s)) return;
  if (const std::optional<int64_t> m = NearestEdgeMarker(Index(), k, double(Extended(x) / Extended(s))))
    t = ToPosition(*m);
}

void TMeasurePanel::StepMarker(bool forward) {
  const TEdgeIndex& idx = Index();
  if (!idx.HasLevels()) return;
  // With the pointer outside the diagram, or over a hidden row or a gap, k is -1 and edges of all
  // the shown rows are candidates.
  const int k = pointer_in_ ? ShownRowAt(pointer_y_) : -1;
  const unsigned lines = k >= 0 ? 1u << k : ShownRows();
  TRzTrackBar* marker = b_moved_last_ ? w_.TrackBar2 : w_.TrackBar1;
  const std::optional<int64_t> m = StepEdgeMarker(idx, lines, marker->Position(), forward);
  if (!m) return;
  marker->SetPosition(ToPosition(*m));
  // Keep the marker in view on a diagram wider than the box.
  float s;
  if (!Scale(s)) return;
  TDiagramView* view = w_.ScrollBox1;
  const int64_t column = TimeToColumn(marker->Position(), s);
  const int width = view->Image()->width();
  // Scrolls only when the marker lies outside the visible columns, and then centres it: column
  // 1500 in a view 600 wide gives offset 1200.
  if (column < view->ScrollOffset() || column >= view->ScrollOffset() + width) view->SetScrollOffset(column - width / 2);
}

void TMeasurePanel::Zoom(int notches, int64_t x, int view_x) {
  if (w_.Capturing() || notches == 0) return;
  float s;
  if (!Scale(s)) return;
  // The time under the pointer must be taken before the spin edits change, because it depends on
  // the old scale.
  const Extended t = Extended(x) / Extended(s);  // stays under the pointer
  TRzSpinEdit* num = w_.PixPmsSpin;
  TRzSpinEdit* div = w_.PixPmsDiv;
  // Zooming in lowers the divisor to 1 before raising the numerator, and zooming out does the
  // reverse, which keeps both numbers small. From 1/4, three notches in give 1/2, 1/1 and 2/1. At
  // the limits further notches change nothing.
  for (; notches > 0; --notches) {
    if (div->Value() > 1)
      div->SetValue(div->Value() / 2);
    else if (num->Value() < kPixPmsRange.Max)
      num->SetValue(std::min(num->Value() * 2, kPixPmsRange.Max));
  }
  for (; notches < 0; ++notches) {
    if (num->Value() > 1)
      num->SetValue(num->Value() / 2);
    else if (div->Value() < kPixPmsRange.Max)
      div->SetValue(std::min(div->Value() * 2, kPixPmsRange.Max));
  }
  if (!Scale(s)) return;
  // Puts the remembered time back at view_x: if it now falls on column 900 and the pointer is at
  // 200, the offset becomes 700.
  w_.ScrollBox1->SetScrollOffset(TimeToColumn(t, s) - view_x);
}

QString TMeasurePanel::PulseTip(int64_t x, int y) {
  const int k = ShownRowAt(y);
  float s;
  if (k < 0 || !Scale(s)) return QString();
  const double t = double(Extended(x) / Extended(s));
  const std::optional<TPulseAt> p = PulseAt(Index(), k, t);
  if (!p) return QString();
  const bool mcs = w_.GridInMCS->Checked();
  const QString none = QString::fromUtf8(kNoFigure);
  const QString level = p->Level ? QStringLiteral("1") : QStringLiteral("0");
  QString tip = tr("%1 = %2 при %3").arg(QString::fromLatin1(kLineNames[k]), level, FromUtf8(DurationText(t, mcs)));
  tip += QLatin1Char('\n') + tr("Импульс %1: %2").arg(level, p->WidthUs ? FromUtf8(DurationText(*p->WidthUs, mcs)) : none);
  // The test for a positive period guards the division below; a period of 500 µs reads as 1e6 /
  // 500 = 2000 Hz. An unknown period gets the placeholder instead.
  if (p->PeriodUs && *p->PeriodUs > 0)
    tip += QLatin1Char('\n') + tr("Период: %1 (%2), заполнение %3")
                                   .arg(FromUtf8(DurationText(*p->PeriodUs, mcs)),
                                        FromUtf8(FrequencyText(1e6 / *p->PeriodUs)),
                                        p->Duty ? FromUtf8(DutyText(*p->Duty)) : none);
  else
    tip += QLatin1Char('\n') + tr("Период: %1").arg(none);
  return tip;
}

bool TMeasurePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The application-wide filter sees events of other windows as well, so the check on window()
    // leaves their Ctrl+arrows alone. Ignoring the event and swallowing it keeps the focused
    // control from claiming the key, and Qt goes on to trigger the shortcut.
    if (widget && widget->window() == &w_ && IsEdgeStepKey(static_cast<QKeyEvent*>(event))) {
      event->ignore();
      return true;
    }
    return false;
  }
  if (watched != w_.Image) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      pointer_in_ = true;
      pointer_y_ = static_cast<int>(e->position().y());
      // A tooltip already on screen follows the pointer from pulse to pulse; the first one still
      // waits for the ToolTip event. Only x needs the scroll offset, as y is used as the diagram
      // row directly.
      if (QToolTip::isVisible()) {
        const int64_t x = w_.ScrollBox1->ScrollOffset() + static_cast<int64_t>(e->position().x());
        QString tip;
        Guarded([&] { tip = PulseTip(x, pointer_y_); });
        if (tip.isEmpty())
          QToolTip::hideText();
        else
          QToolTip::showText(e->globalPosition().toPoint(), tip, w_.Image);
      }
      return false;
    }
    case QEvent::Leave:
      pointer_in_ = false;
      return false;
    case QEvent::ToolTip: {
      auto* e = static_cast<QHelpEvent*>(event);
      QString tip;
      Guarded([&] { tip = PulseTip(w_.ScrollBox1->ScrollOffset() + e->pos().x(), e->pos().y()); });
      if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
      } else {
        QToolTip::showText(e->globalPos(), tip, w_.Image);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kestrova
