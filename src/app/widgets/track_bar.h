#pragma once
// A horizontal track bar over a signed 32-bit range. The program sets
// Position and Max through SetPosition / SetMax with the change event fired
// synchronously; the user's mouse and key operations go through the same
// SetPosition. Painting costs the same whatever the range: at most one tick
// per pixel.
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "app/widgets/vcl_types.h"

namespace kestrova {

class TRzTrackBar : public QWidget {
  Q_OBJECT
 public:
  explicit TRzTrackBar(QWidget* parent = nullptr);

  int32_t Position() const { return position_; }
  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  int32_t PageSize() const { return page_size_; }
  int32_t TickStep() const { return tick_step_; }

  // v equal to Position: nothing. Otherwise v is clamped into Min..Max,
  // stored, and OnChange fires before this returns.
  void SetPosition(int32_t v);
  // m equal to Max: nothing. Otherwise Max := m (Min + 1 when m <= Min) and
  // a Position beyond it is pulled back by SetPosition.
  void SetMax(int32_t m);
  // Likewise for Min, which stays below Max.
  void SetMin(int32_t m);
  void SetPageSize(int32_t v) { page_size_ = v; }
  void SetTickStep(int32_t v);

  TNotifyEvent OnChange;

  // Geometry, public for the tests: the track runs from TrackLeft() to
  // TrackRight() (thumb centres); ThumbCentre() is where Position sits.
  int TrackLeft() const;
  int TrackRight() const;
  int ThumbCentre() const;
  int ThumbWidth() const { return 11; }
  // The position a thumb centred at pixel x stands for.
  int32_t PositionAt(int x) const;
  // Tick columns the last paint drew; bounded by the track's pixel width.
  int LastTickCount() const { return last_tick_count_; }
  // Pixel columns of the ticks, as painted.
  std::vector<int> TickColumns() const;

  QSize sizeHint() const override { return {225, 35}; }
  QSize minimumSizeHint() const override { return {40, 25}; }

 signals:
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void UserSetPosition(int64_t v);
  void PageStep();

  int32_t position_ = 0, min_ = 0, max_ = 10, page_size_ = 1, tick_step_ = 1;
  bool dragging_ = false;
  int drag_offset_ = 0;
  int page_target_x_ = 0;
  int page_direction_ = 0;
  QTimer repeat_;
  mutable int last_tick_count_ = 0;
};

}  // namespace kestrova
