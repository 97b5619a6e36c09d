/*
 * Checks the diagram drawing pixel by pixel. The fixture tests render small traces into bmp and
 * compare it with colours worked out by hand for row fills, grid, captions, labels and markers.
 * Others drive TDiagramRenderer directly for windows of huge diagrams and for settings or times
 * that fail. The last test draws random traces three ways, as a bitmap, as column windows and as
 * shapes, and holds them against the slow ModelPaint. Captions depend on the global decimal
 * separator, so SeparatorGuard fixes it for the length of a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "diagram_model.h"
#include "display/diagram_font.h"
#include "display/diagram_palette.h"
#include "display/diagram_renderer.h"

namespace kestrova {
namespace {

using test::kUntouched;
using test::ModelPaint;

// Sets the global decimal separator for its own lifetime. The member initializer saves the old
// value before the constructor body overwrites it, and the destructor puts it back even when an
// assertion ends the test early.
struct SeparatorGuard {
  char old = DecimalSeparator();
  explicit SeparatorGuard(char c) { SetDecimalSeparator(c); }
  ~SeparatorGuard() { SetDecimalSeparator(old); }
};

// A text as the diagram draws it: black on white, 13 rows.
std::vector<uint8_t> TextPixels(const std::string& s) {
  const int32_t w = TextWidth(s);
  std::vector<uint8_t> px(size_t(w) * kTextHeight);
  // The text starts at column 0 and its buffer is exactly as wide as the text, so callers index
  // the result as row * TextWidth(s) + column.
  DrawText(px.data(), w, 0, w, kTextHeight, 0, 0, s, kIdxBlack, kIdxWhite);
  return px;
}

// Holds the settings, a default trace and the last bitmap rendered. Px and the Expect helpers read
// bmp, so a test calls Render, or fills bmp itself, before using them.
class DiagramTest : public ::testing::Test {
 protected:
  const uint8_t kCts = NearestIndex(clMaroon);
  const int32_t H = 235;
  SeparatorGuard comma{','};
  TDiagramSettings st;
  // (0, 0), (0.4, CTS), (100.6, 0), closing (250, 0)
  TTrace tr250 = TTrace({{0, 0}, {0.4, 0x10}, {100.6, 0}, {250, 0}});
  TBitmap8 bmp;

  void SetUp() override {
    // Four different colours, so that a row drawn with its neighbour's colour is noticed.
    st.Colors = {clMaroon, clGreen, clNavy, clPurple};
    st.MarkerA = st.MarkerB = 100000;  // off the diagram unless a test places them
  }
  uint8_t Px(int64_t x, int32_t y) const { return bmp.Row(y)[x]; }
  void Render(const TTrace& tr) { bmp = RenderBitmap(tr, st, H); }

  // True within the white box of a row's name, which is drawn over the fill from column 1.
  // ExpectPixels skips these boxes, and ExpectText checks their contents.
  static bool InLabel(int64_t x, int32_t y) {
    const char* labels[4] = {"CTS", "DSR", "RI", "DCD"};
    for (int k = 0; k < 4; ++k)
      if (y >= kLabelTop + kRowPitch * k && y < kLabelTop + kRowPitch * k + kTextHeight && x >= 1 &&
          x < 1 + TextWidth(labels[k]))
        return true;
    return false;
  }
  // Columns [x, x + cols) of rows y..y+12 hold the first columns of text s.
  void ExpectText(int64_t x, int32_t y, const std::string& s, int32_t cols) const {
    const auto t = TextPixels(s);
    const int32_t tw = TextWidth(s);
    // cols may be less than the text's width, for a caption whose tail the next one covers.
    for (int32_t r = 0; r < kTextHeight; ++r)
      for (int32_t c = 0; c < cols; ++c)
        ASSERT_EQ(Px(x + c, y + r), t[size_t(r * tw + c)]) << '"' << s << "\" at column " << x + c << ", row " << y + r;
  }
  // Every pixel outside label boxes is `expect(x, y)`.
  void ExpectPixels(const std::function<uint8_t(int64_t, int32_t)>& expect) const {
    // A failing ASSERT in here leaves only this helper; the test that called it goes on.
    for (int32_t y = 0; y < bmp.Height; ++y)
      for (int64_t x = 0; x < bmp.Width; ++x)
        if (!InLabel(x, y)) {
          ASSERT_EQ(Px(x, y), expect(x, y)) << "at " << x << "," << y;
        }
  }
  static bool InRow(int k, int32_t y) { return y >= kRowTop + kRowPitch * k && y < kRowTop + kRowPitch * k + kRowHeight; }
};

TEST_F(DiagramTest, RowIsFilledBetweenTheRoundedColumnsPlainAndInverted) {
  st.Enabled[0] = true;
  Render(tr250);
  ASSERT_EQ(bmp.Width, 250);
  ASSERT_EQ(bmp.Height, H);
  EXPECT_EQ(bmp.Palette, DiagramPalette());
  // CTS is high from 0.4 to 100.6, which round to columns 0 and 101, so 0 to 100 are filled.
  ExpectPixels([&](int64_t x, int32_t y) { return InRow(0, y) && x < 101 ? kCts : kIdxWhite; });
  ExpectText(1, 35, "CTS", TextWidth("CTS"));  // the label's box covers the fill
  ExpectText(1, 200, "DCD", TextWidth("DCD"));
  st.Inv[0] = true;
  Render(tr250);
  // Inverted, the low stretch from 0 to 0.4 has no width, as both ends round to column 0; only 101
  // to 249 are filled.
  ExpectPixels([&](int64_t x, int32_t y) { return InRow(0, y) && x >= 101 ? kCts : kIdxWhite; });
}

TEST_F(DiagramTest, RowsUseTheirOwnBitColourAndBand) {
  st.Enabled = {true, true, true, true};
  st.Inv = {false, true, false, false};
  // The states are 0x50 and then 0xAF. The low four bits belong to no row and must not change the
  // picture.
  Render(TTrace({{0, 0}, {10, 0x10 | 0x40}, {20, 0x20 | 0x80 | 0x0F}, {30, 0}}));
  const uint8_t col[4] = {kCts, NearestIndex(clGreen), NearestIndex(clNavy), NearestIndex(clPurple)};
  ExpectPixels([&](int64_t x, int32_t y) {
    for (int k = 0; k < 4; ++k)
      if (InRow(k, y)) {
        const uint8_t v = x < 10 ? 0 : x < 20 ? 0x50 : 0xAF;
        // An inverted row is filled where its bit is clear: DSR, bit 0x20, is filled up to column
        // 19, because neither 0 nor 0x50 has it.
        return bool(v & (0x10 << k)) != st.Inv[k] ? col[k] : kIdxWhite;
      }
    return kIdxWhite;
  });
}

TEST_F(DiagramTest, HalvesRoundToEvenAndSubPixelPulsesVanish) {
  st.Enabled[0] = true;
  st.PixPmsDiv = 2;  // s = 0.5: 5 us -> column 2, 7 us -> column 4
  st.MarkerA = 5;
  Render(TTrace({{0, 0}, {5, 0x10}, {7, 0}, {8, 0x10}, {8.9, 0}, {20, 0}}));
  ASSERT_EQ(bmp.Width, 10);
  ExpectPixels([&](int64_t x, int32_t y) {
    // The marker is drawn after the rows, so it wins at column 2, where the CTS pulse also begins.
    if (x == 1 || x == 2) return kIdxRed;  // marker A at Round(2.5) = 2 and its left neighbour
    return InRow(0, y) && x >= 2 && x < 4 ? kCts : kIdxWhite;  // (8, 8.9) maps to 4..4: nothing
  });
}

TEST_F(DiagramTest, GridLinesEveryPitchWithTheLastOneClipped) {
  st.ShowGrid = true;
  Render(tr250);  // G = 10, N = 25, the line at 250 falls off the bitmap
  ExpectPixels([&](int64_t x, int32_t y) {
    return x % 10 == 0 || y == 55 || y == 110 || y == 165 || y == 220 ? kIdxBlue : kIdxWhite;
  });
  st.VGridCap = true;  // ...but the grid must be shown for captions
  st.ShowGrid = false;
  Render(tr250);
  ExpectPixels([&](int64_t, int32_t) { return kIdxWhite; });
}

TEST_F(DiagramTest, EachCaptionCoversItsLineAndTheNextLineCrossesIt) {
  st.ShowGrid = st.VGridCap = true;
  Render(tr250);
  for (int r = 0; r <= 24; ++r) ExpectText(10 * r, 0, TimeText(10 * r, true), 10);
  // Captions take rows 0 to 12, so row 13 is the first to show the lines unbroken.
  for (int64_t x = 0; x < 250; x += 10) EXPECT_EQ(Px(x, 13), kIdxBlue);  // below the band: the lines
  st.VGridEven = true;
  Render(tr250);
  for (int r = 0; r <= 24; r += 2) {
    ExpectText(10 * r, 0, TimeText(10 * r, true), 10);
    if (r == 24) continue;  // its odd line would be at 250, off the bitmap
    for (int y = 0; y < 13; ++y) ASSERT_EQ(Px(10 * r + 10, y), kIdxBlue) << r;  // the odd line crosses
  }
  // Columns after an odd line still show the even caption before it.
  const auto t = TextPixels("20 мкс");
  // Column 10 of the caption is the odd line just checked, and at column 20 the next even caption
  // begins, so 11 to 19 are what remains of it.
  for (int y = 0; y < 13; ++y)
    for (int c = 11; c < 20 && c < TextWidth("20 мкс"); ++c) ASSERT_EQ(Px(20 + c, y), t[size_t(y * TextWidth("20 мкс") + c)]);
}

TEST_F(DiagramTest, CaptionsInMillisecondsUseTheDecimalSeparator) {
  st.ShowGrid = st.VGridCap = true;
  st.GridInMCS = false;
  Render(tr250);
  ExpectText(0, 0, "0 мс", 10);
  ExpectText(120, 0, "0,12 мс", 10);
  ExpectText(10, 0, "0,01 мс", 10);
  ExpectText(240, 0, "0,24 мс", 10);
}

TEST_F(DiagramTest, FractionalPitchIsRoundedOnceThenMultiplied) {
  st.ShowGrid = st.VGridCap = true;
  st.Enabled[0] = true;
  // The scale is 1/3 and 10/3 rounds to 3, so line r stands at 3r, whereas trace times use the
  // exact scale. At 30 µs the line is therefore in column 9 and the CTS edge in column 10.
  st.PixPmsDiv = 3;  // pitch Round(3.3333334) = 3
  Render(TTrace({{0, 0}, {30, 0x10}, {60, 0}}));
  ASSERT_EQ(bmp.Width, 20);
  ExpectText(9, 0, "30 мкс", 3);  // line r = 3 at x = 9...
  // Row 20 lies in the CTS row. The fill is drawn over the grid, so the lines at 12, 15 and 18 are
  // hidden.
  for (int64_t x = 0; x < 20; ++x) EXPECT_EQ(Px(x, 20), x >= 10 ? kCts : x % 3 == 0 ? kIdxBlue : kIdxWhite) << x;
}

TEST_F(DiagramTest, PitchZeroLeavesTheLastWrittenCaptionAtColumnZero) {
  st.ShowGrid = st.VGridCap = true;
  st.PixPmsDiv = 100;  // pitch Round(0.1) = 0: all lines on x = 0
  Render(TTrace({{0, 0}, {10000, 0}}));  // N = 1000
  ASSERT_EQ(bmp.Width, 100);
  // The captions land on top of one another, and the last is also the widest, so nothing of the
  // earlier ones shows.
  ExpectText(0, 0, "10000 мкс", TextWidth("10000 мкс"));
  st.VGridEven = true;
  Render(TTrace({{0, 0}, {9990, 0}}));  // N = 999: the last caption is line 998, line 999 follows it
  for (int y = 0; y < 13; ++y) EXPECT_EQ(Px(0, y), kIdxBlue);
  const auto t = TextPixels("9980 мкс");
  for (int y = 0; y < 13; ++y)
    for (int c = 1; c < TextWidth("9980 мкс"); ++c) ASSERT_EQ(Px(c, y), t[size_t(y * TextWidth("9980 мкс") + c)]);
  // In ms the last caption "10 мс" is narrower than "9,99 мс" before it,
  // whose tail stays visible beside it.
  st.VGridEven = false;
  st.GridInMCS = false;
  Render(TTrace({{0, 0}, {10000, 0}}));
  const int32_t w10 = TextWidth("10 мс"), w999 = TextWidth("9,99 мс");
  ASSERT_LT(w10, w999);
  ExpectText(0, 0, "10 мс", w10);
  const auto t999 = TextPixels("9,99 мс");
  for (int y = 0; y < 13; ++y)
    for (int c = w10; c < w999; ++c) ASSERT_EQ(Px(c, y), t999[size_t(y * w999 + c)]) << c;
  // The literal model confirms the whole bitmap, not just the caption rows.
  EXPECT_EQ(bmp.Pixels, ModelPaint(TTrace({{0, 0}, {10000, 0}}), st, 0, 100, H));
}

TEST_F(DiagramTest, PitchZeroWithHugeLineCountStaysBounded) {
  st.ShowGrid = st.VGridCap = true;
  st.VGridSp = 1;
  // 1/1000 of a pixel rounds to pitch 0, while the width is 10^9 / 1000 = 10^6 columns. The
  // literal model would draw the 10^9 lines one by one, so the expected caption is formed
  // directly.
  st.PixPmsDiv = 1000;  // P = 0, N = 10^9 lines
  TTrace tr = TTrace({{0, 0}, {1e9, 0}});
  TDiagramRenderer r(tr, st);
  ASSERT_EQ(r.Width(), 1000000);
  std::vector<uint8_t> px(size_t(200) * 20);
  r.Paint(0, 200, 20, px.data(), 200);
  const std::string last = TimeText(1000000000, true);
  const auto t = TextPixels(last);
  for (int y = 0; y < 13; ++y)
    for (int c = 0; c < TextWidth(last); ++c) ASSERT_EQ(px[size_t(y * 200 + c)], t[size_t(y * TextWidth(last) + c)]);
}

TEST_F(DiagramTest, DisabledRowsStillHaveTheirLabels) {
  // The line bits are set in 0xF0, yet no row is enabled, so only the labels may appear.
  Render(TTrace({{0, 0xF0}, {50, 0xF0}, {100, 0}}));
  ExpectPixels([](int64_t, int32_t) { return kIdxWhite; });
  ExpectText(1, 35, "CTS", TextWidth("CTS"));
  ExpectText(1, 90, "DSR", TextWidth("DSR"));
  ExpectText(1, 145, "RI", TextWidth("RI"));
  ExpectText(1, 200, "DCD", TextWidth("DCD"));
}

TEST_F(DiagramTest, MarkersCoverTwoColumnsAreClippedAndBIsOverA) {
  st.Enabled[0] = true;
  // The columns in which each marker is expected. A marker at column c covers c - 1 and c.
  struct Case {
    int32_t a, b;
    std::vector<int64_t> red, lime;
  } cases[] = {
      {0, 250, {0}, {249}},           // both edges: the outer column is clipped
      {100, 100, {}, {99, 100}},      // B over A
      {100, 101, {99}, {100, 101}},
      {10, 100000, {9, 10}, {}},      // B off the diagram
      {251, -1, {}, {}},              // column 250 and -2..-1: all off the bitmap
  };
  for (const Case& c : cases) {
    st.MarkerA = c.a;
    st.MarkerB = c.b;
    Render(tr250);
    // The sampled rows are the top, the CTS row, its label, the first horizontal grid row and the
    // bottom.
    for (int64_t x = 0; x < 250; ++x)
      for (int32_t y : {0, 20, 40, 55, 234}) {
        const bool red = std::count(c.red.begin(), c.red.end(), x), lime = std::count(c.lime.begin(), c.lime.end(), x);
        // Tested in reverse drawing order: lime over red, red over the label, the label over the
        // fill. Within the label Px is compared with itself, so only the markers are really
        // checked there.
        uint8_t want = lime ? kIdxLime : red ? kIdxRed : InLabel(x, y) ? Px(x, y) : InRow(0, y) && x < 101 ? kCts : kIdxWhite;
        ASSERT_EQ(Px(x, y), want) << "A=" << c.a << " B=" << c.b << " at " << x << "," << y;
      }
  }
}

TEST_F(DiagramTest, NothingToDrawForAnEmptyOrZeroWidthTrace) {
  TTrace empty;
  TDiagramRenderer r(empty, st);
  EXPECT_EQ(r.Width(), 0);
  std::vector<uint8_t> px(100, kUntouched);
  // Without columns Paint must not write at all, not even a white background, so the buffer keeps
  // its mark.
  r.Paint(0, 10, 10, px.data(), 10);
  EXPECT_EQ(px, std::vector<uint8_t>(100, kUntouched));
  TBitmap8 b = RenderBitmap(empty, st, H);
  EXPECT_EQ(b.Width, 0);
  EXPECT_TRUE(b.Pixels.empty());
  // The start record alone: W = 0. A negative scale gives W < 0.
  for (Extended num : {1.0L, -1.0L}) {
    st.PixPmsSpin = num;
    // With scale 1 the start record ends at column 0; with scale -1 the end at 50 µs falls at -50,
    // which Width reports as 0.
    TTrace start = TTrace(num > 0 ? std::initializer_list<TTraceRecord>{{0, 0}} : std::initializer_list<TTraceRecord>{{0, 0}, {50, 0}});
    TDiagramRenderer z(start, st);
    EXPECT_EQ(z.Width(), 0);
    z.Paint(-5, 10, 10, px.data(), 10);
    EXPECT_EQ(px, std::vector<uint8_t>(100, kUntouched));
    EXPECT_TRUE(RenderBitmap(start, st, H).Pixels.empty());
  }
}

TEST_F(DiagramTest, ScaleErrorsThrowBeforeAnythingIsDrawn) {
  st.PixPmsDiv = 0;
  EXPECT_THROW(TDiagramRenderer(tr250, st), EZeroDivide);
  EXPECT_THROW(RenderBitmap(tr250, st, H), EZeroDivide);
  // Zero over zero is an invalid operation, not a division by zero, so the exception type changes.
  st.PixPmsSpin = 0;
  EXPECT_THROW(TDiagramRenderer(tr250, st), EInvalidOp);
  TTrace empty;  // the scale is formed even for an empty trace
  EXPECT_THROW(TDiagramRenderer(empty, st), EInvalidOp);
}

TEST_F(DiagramTest, ZeroGridSpacingStopsAfterTheHorizontalLines) {
  st.ShowGrid = st.VGridCap = true;
  st.Enabled = {true, true, true, true};
  st.MarkerA = 10;
  // These round to 0, -0.5 because halves go to the even number. The test is on the rounded
  // spacing, not on the value set.
  for (Extended g : {0.0L, 0.4L, -0.5L}) {
    st.VGridSp = g;
    TDiagramRenderer r(tr250, st);
    // The constructor does not throw this error but keeps it in Failure. Paint then draws the
    // steps before it, while RenderBitmap throws it and gives no bitmap.
    ASSERT_TRUE(r.Failure()) << double(g);
    EXPECT_THROW(std::rethrow_exception(r.Failure()), EDivByZero);
    EXPECT_THROW(RenderBitmap(tr250, st, H), EDivByZero);
    // RenderBitmap has thrown, so bmp is set up by hand to let Px read what Paint leaves.
    bmp.Width = 250;
    bmp.Height = H;
    bmp.Pixels.assign(size_t(250) * H, kUntouched);
    r.Paint(0, 250, H, bmp.Pixels.data(), 250);
    // The background and the four horizontal lines come before the division by the spacing; the
    // vertical lines, rows, labels and marker would come after it and are absent.
    for (int32_t y = 0; y < H; ++y)
      for (int64_t x = 0; x < 250; ++x)
        ASSERT_EQ(Px(x, y), y == 55 || y == 110 || y == 165 || y == 220 ? kIdxBlue : kIdxWhite) << x << "," << y;
  }
  // Without the grid the spacing is never used; once it is usable again the
  // next drawing is complete.
  st.VGridSp = 0;
  st.ShowGrid = false;
  EXPECT_FALSE(TDiagramRenderer(tr250, st).Failure());
  st.ShowGrid = true;
  st.VGridSp = 10;
  EXPECT_FALSE(TDiagramRenderer(tr250, st).Failure());
  // The error is raised also when there is no width to draw.
  st.VGridSp = 0;
  // The start record alone is 0 columns wide, but the grid is still worked out.
  TTrace start = TTrace({{0, 0}});
  EXPECT_TRUE(TDiagramRenderer(start, st).Failure());
}

TEST_F(DiagramTest, TimesWithoutAColumnFailAfterTheGrid) {
  st.Enabled[2] = true;
  // NaN cannot be turned into a column, and 0x40 is the bit of the one enabled row, RI.
  TTrace tr = TTrace({{0, 0}, {std::nan(""), 0x40}, {100, 0}});
  TDiagramRenderer r(tr, st);
  ASSERT_TRUE(r.Failure());
  EXPECT_THROW(std::rethrow_exception(r.Failure()), EInvalidOp);
  std::vector<uint8_t> px(size_t(100) * H, kUntouched);
  r.Paint(0, 100, H, px.data(), 100);
  // The background is there, but no labels follow it: drawing stops at the rows, and the labels
  // come after them.
  EXPECT_EQ(px, std::vector<uint8_t>(px.size(), kIdxWhite));
}

TEST_F(DiagramTest, TooLargeBitmapIsRefusedButItsColumnsCanBePainted) {
  st.PixPmsSpin = 100;
  st.ShowGrid = st.VGridCap = true;
  st.VGridSp = 1000000;  // lines every 10^8 columns, few enough for the model
  st.Enabled = {true, true, false, true};
  // At 100 columns per µs marker A ends up at W - 100 and the CTS edge at 999999999.5 at W - 50,
  // both inside the last windows. Columns this large need 64 bits.
  st.MarkerA = 999999999;
  TTrace tr = TTrace({{0, 0}, {5e8, 0x30}, {999999999.5, 0x10}, {1e9, 0}});  // 1,000,000 ms
  TDiagramRenderer r(tr, st);
  ASSERT_EQ(r.Width(), 100000000000);
  try {
    RenderBitmap(tr, st, H);
    FAIL() << "no error";
  } catch (const EOutOfResources& e) {
    EXPECT_NE(std::string(e.what()).find("Слишком большое изображение: 100000000000 x 235"), std::string::npos)
        << e.what();
  }
  // The first pair around 5 * 10^10 straddles or nears the edge at 5e8 µs, which is also a grid
  // line. The last two windows run 100 and 300 columns past the end, where the buffer must stay
  // untouched.
  for (int64_t x0 : {int64_t(0), int64_t(50000000000) - 300, int64_t(50000000000) - 30, r.Width() - 300,
                     r.Width() - 100}) {
    std::vector<uint8_t> px(size_t(400) * H, kUntouched);
    r.Paint(x0, 400, H, px.data(), 400);
    EXPECT_EQ(px, ModelPaint(tr, st, x0, 400, H)) << x0;
  }
}

TEST_F(DiagramTest, PaintAfterTheTraceChangedDrawsNothing) {
  TTrace tr = TTrace({{0, 0}, {100, 0}});
  TDiagramRenderer r(tr, st);
  // Shortening the trace makes what the renderer worked out for two records out of date, so Paint
  // must write nothing.
  tr.SetLength(1);
  std::vector<uint8_t> px(size_t(10) * 10, kUntouched);
  r.Paint(0, 10, 10, px.data(), 10);
  EXPECT_EQ(px, std::vector<uint8_t>(px.size(), kUntouched));
}

// Paints the renderer's shapes as pixels, the texts in the diagram's own font,
// and checks that the shapes are what a vector picture should get: boxes
// and lines within the diagram, and row stretches that neither touch nor
// overlap.
class TShapePainter final : public IDiagramShapes {
 public:
  TShapePainter(int64_t w, int32_t h) : W(w), H(h), Px(size_t(w) * size_t(h), kUntouched) {}

  void Box(int64_t x0, int64_t x1, int32_t y0, int32_t y1, uint8_t index) override {
    EXPECT_TRUE(0 <= x0 && x0 < x1 && x1 <= W && 0 <= y0 && y0 < y1 && y1 <= H)
        << x0 << ".." << x1 << " x " << y0 << ".." << y1;
    // The background is as wide as the diagram and markers start at row 0, so this leaves the row
    // fills. A fill over the full width has no neighbour to touch and needs no check.
    if (y0 >= kRowTop && y1 - y0 <= kRowHeight && x1 - x0 < W) {  // a row stretch, not a marker
      auto& last = LastStretchEnd[y0];
      // Strictly less: two stretches of one colour that meet, such as 0..10 and 10..20, should
      // have arrived as a single box 0..20. The check also relies on the stretches coming from
      // left to right.
      EXPECT_TRUE(last.count(index) == 0 || last[index] < x0) << "stretches of row " << y0 << " touch at " << x0;
      last[index] = x1;
    }
    Fill(x0, x1, y0, y1, index);
  }
  void VLine(int64_t x, int32_t y0, int32_t y1, uint8_t index) override {
    EXPECT_TRUE(0 <= x && x < W) << x;
    ++Lines;
    Fill(x, x + 1, y0, y1, index);
  }
  void HLine(int32_t y, int64_t x0, int64_t x1, uint8_t index) override {
    ++Lines;
    Fill(x0, x1, y, y + 1, index);
  }
  void Text(int64_t x, int32_t y, int32_t width, std::string_view utf8, uint8_t fg, uint8_t bg) override {
    // The width handed over must match the diagram's own font, because the text's white box covers
    // exactly that many columns.
    EXPECT_EQ(width, TextWidth(utf8));
    ++Texts;
    DrawText(Px.data(), W, 0, W, H, x, y, utf8, fg, bg, width);
  }

  int64_t W;
  int32_t H;
  std::vector<uint8_t> Px;
  int Lines = 0, Texts = 0;

 private:
  // Clips to the picture, as the model's canvas does; in a picture 40 rows high the grid line at
  // row 55 has nowhere to go.
  void Fill(int64_t x0, int64_t x1, int32_t y0, int32_t y1, uint8_t index) {
    for (int32_t y = std::max(y0, 0); y < std::min(y1, H); ++y)
      for (int64_t x = std::max<int64_t>(x0, 0); x < std::min(x1, W); ++x) Px[size_t(y * W + x)] = index;
  }
  // First row of a stretch, then its colour, to the column where the latest one ended.
  std::map<int32_t, std::map<uint8_t, int64_t>> LastStretchEnd;
};

// Random traces and settings: the full bitmap equals the literal model, and
// any column range painted alone equals the same columns of the model. The
// shapes of the diagram, painted in order, give the same bitmap.
TEST(DiagramProperty, AnyColumnRangeEqualsTheFullDiagram) {
  SeparatorGuard comma(',');
  // The seed is fixed, so a failing iteration number can be run again with the same standard
  // library.
  std::mt19937_64 rng(20240611);
  // Takes one of its arguments at random; a value given twice is twice as likely. The arguments
  // are evaluated before the choice, so a call of uni among them uses up random numbers even when
  // it is not picked.
  auto pick = [&](auto... v) {
    const std::vector<std::common_type_t<decltype(v)...>> all{v...};
    return all[rng() % all.size()];
  };
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  int full_checked = 0, ranges_checked = 0, unordered = 0;
  for (int iter = 0; iter < 400; ++iter) {
    TTrace tr;
    const int n = int(rng() % 40) + 1;
    const int kind = int(rng() % 10);  // 0: unordered, 1: decreasing, else ordered
    double t = kind == 1 ? 0 : pick(0.0, 0.0, 0.4, 3.0);
    const double span = pick(50.0, 300.0, 1000.0, 3000.0);
    for (int i = 0; i < n; ++i) {
      tr.Append({t, double(rng() % 256)});
      const double step = pick(0.0, 0.3, 0.5, 1.0, 2.5, uni(0, 2 * span / n), uni(0, 2 * span / n));
      // Decreasing traces subtract the step. Unordered ones jump back by up to a third of the span
      // about one time in four, so later stretches can overlap earlier ones or run from right to
      // left.
      t += kind == 1 ? -step : kind == 0 && rng() % 4 == 0 ? -uni(0, span / 3) : step;
    }
    TDiagramSettings st;
    st.PixPmsSpin = pick(1.0L, 1.0L, 2.0L, 3.0L, 7.0L, 40.0L, -1.0L);
    st.PixPmsDiv = pick(1.0L, 1.0L, 2.0L, 3.0L, 7.0L, 10.0L, 100.0L, 400.0L);
    // Negative times need a negative scale to get a width: -50 µs at -2 pixels per µs is column
    // 100.
    if (kind == 1) st.PixPmsSpin = -std::abs(st.PixPmsSpin);
    // 2.6 tells the two roundings apart: captions count in steps of 3 µs, while at 2 pixels per µs
    // the pitch is 5.2 rounded to 5, not 6.
    st.VGridSp = pick(1.0L, 3.0L, 7.0L, 10.0L, 10.0L, 25.0L, 100.0L, -10.0L, 2.6L);
    st.ShowGrid = rng() % 4 != 0;
    st.VGridCap = rng() % 3 != 0;
    st.VGridEven = rng() % 2;
    st.GridInMCS = rng() % 2;
    for (int k = 0; k < 4; ++k) {
      st.Enabled[k] = rng() % 3 != 0;
      st.Inv[k] = rng() % 3 == 0;
      // Some of these colours are also used by the grid, markers or text, so equal indices from
      // different steps get mixed too.
      st.Colors[k] = pick(clMaroon, clTeal, 0x123456u, clYellow, clBlack, clRed, clBlue);
    }
    const double t_end = tr.back().Time;
    st.MarkerA = int32_t(uni(-5, std::abs(t_end) + 5));
    st.MarkerB = rng() % 5 == 0 ? st.MarkerA : int32_t(uni(-5, std::abs(t_end) + 5));
    // Height 0 has no pixels, 5 cuts through the captions, and 120 ends inside a later row.
    const int32_t h = pick(0, 5, 13, 40, 120, 235, 300);

    std::unique_ptr<TDiagramRenderer> r;
    try {
      r = std::make_unique<TDiagramRenderer>(tr, st);
    } catch (const EMathError&) {
      // What the constructor refuses, the literal steps must refuse as well, even for a single
      // pixel.
      EXPECT_ANY_THROW(ModelPaint(tr, st, 0, 1, 1));
      continue;
    }
    // The model throws at a failure and gives no partial picture, so there is nothing to compare
    // with.
    if (r->Failure()) continue;
    if (kind <= 1) ++unordered;
    const int64_t W = r->Width();
    const std::string what = "iteration " + std::to_string(iter) + ", W " + std::to_string(W);
    // The limit keeps the full bitmap to 40000 * 300 = 12 million pixels; wider diagrams are still
    // checked through the windows below.
    if (W > 0 && W <= 40000) {
      const TBitmap8 bmp = RenderBitmap(tr, st, h);
      ASSERT_EQ(bmp.Width, W) << what;
      ASSERT_EQ(bmp.Pixels, ModelPaint(tr, st, 0, int32_t(W), h)) << what;
      TShapePainter shapes(W, h);
      // The shapes have to arrive in drawing order, since later ones overwrite earlier ones just
      // as in the bitmap.
      r->Describe(h, shapes);
      ASSERT_EQ(shapes.Px, bmp.Pixels) << what;
      ++full_checked;
    }
    for (int k = 0; k < 8; ++k) {
      // Windows may begin up to 30 columns before the diagram or after its end, so the columns
      // outside it are compared too and must keep kUntouched.
      const int64_t x0 = int64_t(uni(-30, double(W) + 30));
      // Six narrow windows of up to 300 columns, then two of up to 12000 that can take in a whole
      // diagram.
      const int32_t w = int32_t(rng() % (k < 6 ? 300 : 12000)) + 1;
      std::vector<uint8_t> px(size_t(w) * size_t(h), kUntouched);
      r->Paint(x0, w, h, px.data(), w);
      ASSERT_EQ(px, ModelPaint(tr, st, x0, w, h)) << what << ", range " << x0 << " + " << w;
      ++ranges_checked;
    }
  }
  // Iterations can be skipped above, so these floors make sure that enough cases of the three
  // kinds were really compared.
  EXPECT_GT(full_checked, 100);
  EXPECT_GT(unordered, 20);
  EXPECT_GT(ranges_checked, 1000);
}

}  // namespace
}  // namespace kestrova
