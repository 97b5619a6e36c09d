#pragma once
// The diagram area: a sunken box that shows a picture of any width, unscaled
// from its top-left corner, with a horizontal scroll bar over the whole width
// when the picture is wider than the box. The picture is never held whole:
// each paint asks the Paint callback for the visible columns only, as 8-bit
// palette indices.
#include <QAbstractScrollArea>
#include <QWheelEvent>
#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/widgets/vcl_types.h"

namespace kestrova {

class TDiagramView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Fills w x h palette indices of the picture from column x0 on; row y
  // starts at dst + y * stride.
  using TPaintFunc = std::function<void(int64_t x0, int w, int h, uint8_t* dst, ptrdiff_t stride)>;
  using TMouseDownFunc = std::function<void(QObject* sender, TMouseButton button, TShiftState shift, int64_t x, int y)>;
  using TMouseMoveFunc = std::function<void(QObject* sender, TShiftState shift, int64_t x, int y)>;
  // Ctrl+wheel: whole notches in (> 0) or out (< 0) at picture column x,
  // which the pointer shows at view column view_x.
  using TZoomFunc = std::function<void(int notches, int64_t x, int view_x)>;

  explicit TDiagramView(QWidget* parent = nullptr);

  // The picture's width in columns; shows or hides the scroll bar.
  void SetDiagramWidth(int64_t w);
  int64_t DiagramWidth() const { return width_; }
  // The picture's height: the client height, less the bar when it shows.
  int PictureHeight() const;
  // The first visible column.
  int64_t ScrollOffset() const { return offset_; }
  void SetScrollOffset(int64_t offset);
  // The widest offset, DiagramWidth() less the client width (0 without bar).
  int64_t MaxScrollOffset() const;

  // Palette entries as 0x00BBGGRR.
  void SetPalette(const std::array<TColor, 256>& entries);
  const std::array<TColor, 256>& PaletteEntries() const { return palette_; }

  // Paints the visible part at once, not at the next idle moment.
  void RepaintNow();

  // The widget the picture lives in (the mouse events' coordinates).
  QWidget* Image() const { return viewport(); }

  TPaintFunc Paint;
  TMouseDownFunc OnMouseDown;
  TMouseMoveFunc OnMouseMove;
  TZoomFunc OnZoom;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void UpdateScrollBar();
  int64_t OffsetFromBar(int value) const;
  int BarFromOffset(int64_t offset) const;
  bool BarScaled() const;
  // The wheel scrolls the picture and Ctrl+wheel zooms it; a drag with the
  // middle button pans it.
  void Wheel(QWheelEvent* e);

  int64_t width_ = 0;
  int64_t offset_ = 0;
  bool updating_bar_ = false;
  int zoom_delta_ = 0;       // wheel travel short of a whole notch
  bool panning_ = false;
  double pan_x_ = 0;         // pointer and offset where the pan started
  int64_t pan_offset_ = 0;
  std::array<TColor, 256> palette_{};
  QImage image_;
};

}  // namespace kestrova
