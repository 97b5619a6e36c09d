#pragma once
// The window's measurements: the page "Измерения" with the figures of the
// span A..B for each shown row, the frequency of B − A below its readout,
// the pulse under the pointer in the diagram's tooltip, markers put on edges
// (Shift with the mouse, Ctrl+Right / Ctrl+Left), and zoom and pan of the
// diagram (Ctrl+wheel, wheel, middle-button drag).
//
// The figures come from the core (display/measurements.h) over an edge
// index of the window's trace, built once per trace and extended while a
// capture grows it. The panel adds its own controls and moves none of the
// window's.
#include <QObject>
#include <QString>
#include <cstdint>

#include "acquisition/edge_index.h"
#include "display/measurements.h"

class QAction;
class QTableWidget;
class QWidget;

namespace kestrova {

class TLabel;
class TMainWindow;

class TMeasurePanel : public QObject {
  Q_OBJECT
 public:
  explicit TMeasurePanel(TMainWindow& window);
  ~TMeasurePanel() override;

  // Hooks of the window.
  // The window's trace is another one now (not the same one grown).
  void TraceReplaced();
  // Brings the readouts up to the markers, the shown rows, the unit and the
  // trace; cheap when nothing of these changed.
  void Refresh();
  // With Shift: t becomes the marker position of the edge of the row under
  // y nearest to the time of column x; unchanged without a row or an edge.
  void SnapToEdge(int64_t x, int y, int32_t& t);

  // Ctrl+Right / Ctrl+Left: the marker moved last to the next / previous
  // edge of the row under the pointer, or of any shown row.
  void StepMarker(bool forward);
  // Ctrl+wheel: `notches` steps in (> 0) or out around diagram column x,
  // shown at view column view_x.
  void Zoom(int notches, int64_t x, int view_x);
  // The tooltip for column x and row y of the diagram; empty off the rows.
  QString PulseTip(int64_t x, int y);

  // The figures on the page now.
  const TSpanFigures& Figures() const { return figures_; }
  const TEdgeIndex& Index();

  QWidget* TabSheet5;          // page "Измерения"
  QTableWidget* MeasureTable;  // one row per figure, one column per shown row
  TLabel* SpanFreqLabel;       // 10^6 / |B − A|, below the B − A readout
  QAction* NextEdge;           // Ctrl+Right
  QAction* PreviousEdge;       // Ctrl+Left

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Row k under diagram row y when it is shown; -1 otherwise.
  int ShownRowAt(int y) const;
  unsigned ShownRows() const;
  bool Scale(float& s) const;

  TMainWindow& w_;
  TEdgeIndex index_;
  TSpanFigures figures_;
  // What the page shows now, to skip refreshes that change nothing.
  struct TShown {
    size_t Records = SIZE_MAX;
    int32_t A = 0, B = 0;
    unsigned Rows = 0;
    bool Mcs = true;
    char Separator = 0;
    bool operator==(const TShown&) const = default;
  } shown_;
  int32_t last_a_ = 0, last_b_ = 0;
  bool b_moved_last_ = false;
  bool pointer_in_ = false;
  int pointer_y_ = -1;
};

}  // namespace kestrova
