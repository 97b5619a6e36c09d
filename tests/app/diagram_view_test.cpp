// The diagram area: a picture of any width shown from its left edge, the
// scroll bar over the whole width, the picture height with and without the
// bar, painting of the visible columns only, and the mouse columns.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "app/diagram_view.h"
#include "qt_app.h"

namespace kestrova {
namespace {

class DiagramViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    view.resize(616, 256);  // the box at design: a 612 x 252 client area
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.Paint = [this](int64_t x0, int w, int h, uint8_t* dst, ptrdiff_t stride) {
      calls.push_back({x0, w, h});
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dst[y * stride + x] = static_cast<uint8_t>((x0 + x) % 7);
    };
  }
  struct Call {
    int64_t x0;
    int w, h;
  };
  QScrollBar* Bar() { return view.horizontalScrollBar(); }
  QApplication* app_ = EnsureQApp();  // before any widget member
  TDiagramView view;
  std::vector<Call> calls;
};

TEST_F(DiagramViewTest, BarOnlyForAPictureWiderThanTheBoxAndThenALowerPicture) {
  EXPECT_EQ(view.Image()->size(), QSize(612, 252));
  struct Case {
    int64_t width;
    bool bar;
  } cases[] = {{0, false}, {612, false}, {613, true}, {50000, true}, {100, false}, {100000000000, true}};
  for (const Case& c : cases) {
    view.SetDiagramWidth(c.width);
    QApplication::processEvents();
    EXPECT_EQ(Bar()->isVisible(), c.bar) << c.width;
    const int expected = c.bar ? 252 - Bar()->height() : 252;
    EXPECT_EQ(view.PictureHeight(), expected) << c.width;
    EXPECT_EQ(view.Image()->height(), expected) << c.width;
  }
}

TEST_F(DiagramViewTest, OffsetsBeyondTheIntRangeMapOntoTheBar) {
  const int64_t width = 100000000000;  // 10^11 columns
  view.SetDiagramWidth(width);
  EXPECT_EQ(view.MaxScrollOffset(), width - 612);
  view.SetScrollOffset(width);
  EXPECT_EQ(view.ScrollOffset(), width - 612);
  EXPECT_EQ(Bar()->value(), Bar()->maximum());
  Bar()->setValue(Bar()->maximum() / 2);  // as a drag of the thumb does
  EXPECT_NEAR(static_cast<double>(view.ScrollOffset()), (width - 612) / 2.0, (width / Bar()->maximum()) + 1.0);
  Bar()->setValue(0);
  EXPECT_EQ(view.ScrollOffset(), 0);
  view.SetDiagramWidth(1000);  // narrower again: the offset comes back inside
  view.SetScrollOffset(5000);
  EXPECT_EQ(view.ScrollOffset(), 388);
  EXPECT_EQ(Bar()->maximum(), 388);
}

TEST_F(DiagramViewTest, PaintsOnlyTheVisibleColumnsFromTheScrollOffset) {
  view.SetDiagramWidth(5000);
  view.SetScrollOffset(1234);
  calls.clear();
  view.RepaintNow();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].x0, 1234);
  EXPECT_EQ(calls[0].w, 612);
  EXPECT_EQ(calls[0].h, view.PictureHeight());
  view.SetScrollOffset(4800);  // the last columns: 612 wide from 4388
  calls.clear();
  view.RepaintNow();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].x0, 4388);
  view.SetDiagramWidth(300);  // narrower than the box: only its columns
  calls.clear();
  view.RepaintNow();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].x0, 0);
  EXPECT_EQ(calls[0].w, 300);
  EXPECT_EQ(calls[0].h, 252);
}

TEST_F(DiagramViewTest, ShowsThePaletteColoursOfThePaintedIndices) {
  std::array<TColor, 256> palette{};
  palette[0] = clWhite;
  palette[3] = clRed;
  for (int i : {1, 2, 4, 5, 6}) palette[static_cast<size_t>(i)] = clBlue;
  view.SetPalette(palette);
  view.SetDiagramWidth(20);
  const QImage shot = view.Image()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(0, 10)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(shot.pixel(3, 10)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(255, 0, 0));  // column 10 holds 10 % 7 = 3
  EXPECT_EQ(QColor(shot.pixel(4, 10)), QColor(0, 0, 255));
}

TEST_F(DiagramViewTest, MouseEventsGiveTheDiagramColumnAndTheButtons) {
  struct Down {
    TMouseButton button;
    int64_t x;
    int y;
  };
  std::vector<Down> downs;
  std::vector<std::pair<TShiftState, int64_t>> moves;
  view.OnMouseDown = [&](QObject*, TMouseButton b, TShiftState, int64_t x, int y) { downs.push_back({b, x, y}); };
  view.OnMouseMove = [&](QObject*, TShiftState s, int64_t x, int) { moves.push_back({s, x}); };
  view.SetDiagramWidth(100000000000);
  view.SetScrollOffset(70000000000);
  QTest::mousePress(view.Image(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  QTest::mouseRelease(view.Image(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  // QTest takes (0, 0) for "the centre", so the left edge is column 1.
  QTest::mousePress(view.Image(), Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
  QTest::mouseRelease(view.Image(), Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
  QTest::mousePress(view.Image(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseRelease(view.Image(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].button, TMouseButton::mbLeft);
  EXPECT_EQ(downs[0].x, 70000000010);
  EXPECT_EQ(downs[0].y, 20);
  EXPECT_EQ(downs[1].button, TMouseButton::mbRight);
  EXPECT_EQ(downs[1].x, 70000000001);
  EXPECT_EQ(downs[2].button, TMouseButton::mbMiddle);
  // A move left of the picture while both buttons are held.
  QMouseEvent move(QEvent::MouseMove, QPointF(-30, 5), view.Image()->mapToGlobal(QPointF(-30, 5)), Qt::NoButton,
                   Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(view.Image(), &move);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().second, 70000000000 - 30);
  EXPECT_TRUE(moves.back().first.Left);
  EXPECT_TRUE(moves.back().first.Right);
  EXPECT_FALSE(moves.back().first.Middle);
  EXPECT_EQ(view.Image()->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
}  // namespace kestrova
