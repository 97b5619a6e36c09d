/*
 * Checks the bands of decoded annotations drawn below the diagram. Ann and Result build a decoder
 * result by hand, and Paint draws a window of its band into a plain pixel buffer that the tests
 * read by column and row. The same painter then serves as the reference for narrower windows and
 * for the bands that RenderBitmapWithBands puts under the picture. The text of the band's label is
 * tested apart from the drawing.
 */
#include "display/decoder_band.h"

#include <gtest/gtest.h>

#include <vector>

#include "acquisition/decoders/annotation_text.h"
#include "display/diagram_font.h"
#include "display/diagram_palette.h"
#include "../acquisition/decoder_signals.h"

namespace kestrova {
namespace {

TAnnotation Ann(double a, double b, TAnnotationType type, uint32_t v = 0) {
  return testsig::MakeAnnotation(a, b, type, v);
}

// Reach holds the largest end seen so far, not the end of the annotation itself: ends 200, 120,
// 300 give 200, 200, 300. It must have one entry per annotation and never decrease.
TDecoderResult Result(std::vector<TAnnotation> a) {
  TDecoderResult r;
  r.Config = ParseDecoder("uart:line=RI");
  r.Annotations = std::move(a);
  double reach = -1e300;
  for (const auto& x : r.Annotations) r.Reach.push_back(reach = std::max(reach, x.EndUs));
  return r;
}

// The buffer is exactly w columns wide, so w is also the row stride. It starts filled with 7
// rather than zeros.
std::vector<uint8_t> Paint(const TDecoderBand& band, float scale, int64_t x0, int32_t w) {
  std::vector<uint8_t> px(size_t(w) * kBandHeight, 7);
  PaintDecoderBand(band, scale, x0, w, px.data(), w);
  return px;
}

TEST(DecoderBand, BoxesFromStartToEndAtTheDiagramsScaleWithTheirLabels) {
  // At 1/2 px per µs: 'K' over columns 50..100, a break 150..160 too narrow
  // for its label, an I2C-like point at 200.5 (column 100 rounds to even).
  const TDecoderResult r = Result({Ann(100, 200, TAnnotationType::Byte, 'K'), Ann(300, 320, TAnnotationType::Break),
                                   Ann(401, 401, TAnnotationType::Stop)});
  // The band points at r, which has to outlive it.
  const TDecoderBand band{&r, ""};
  const int32_t w = 300;
  const auto px = Paint(band, 0.5f, 0, w);
  auto at = [&](int x, int y) { return px[size_t(y * w + x)]; };
  const uint8_t outline = NearestIndex(clGray), fill = NearestIndex(clMoneyGreen);
  // Columns 49 and 100 are the neighbours of the box, whose end column is exclusive. Row 0 is the
  // gray line along the top of the band.
  for (int y = 0; y < kBandHeight; ++y) {
    EXPECT_EQ(at(49, y), y == 0 ? NearestIndex(clMedGray) : kIdxWhite) << y;
    EXPECT_EQ(at(100, y), y == 0 ? NearestIndex(clMedGray) : kIdxWhite) << y;
  }
  EXPECT_EQ(at(50, 3), outline);
  EXPECT_EQ(at(50, 10), outline);
  EXPECT_EQ(at(99, 10), outline);
  EXPECT_EQ(at(52, 10), fill);
  // The label "4B 'K'" is centred in the box: black ink between the edges.
  int ink = 0;
  for (int x = 51; x < 99; ++x)
    for (int y = 4; y < 17; ++y) ink += at(x, y) == kIdxBlack;
  EXPECT_GT(ink, 20);
  // The label needs its own width plus 4 columns to fit in the 50 of this box.
  EXPECT_LE(TextWidth(AnnotationLabel(r.Annotations[0])) + 4, 50);
  // Narrow box: outline and fill only.
  for (int x = 151; x < 159; ++x) EXPECT_NE(at(x, 10), kIdxBlack) << x;
  // A point: a blue tick and its label to the right.
  EXPECT_EQ(at(200, 10), kIdxBlue);
  EXPECT_EQ(at(201, 10), kIdxWhite);
}

TEST(DecoderBand, AnyColumnRangePaintsAsTheWholeAndTheLabelStaysAtColumnOne) {
  std::vector<TAnnotation> a;
  // Boxes of 10 columns with gaps of 3, the last ending at 199 * 13 + 12 = 2599, inside the 2700
  // painted.
  for (int i = 0; i < 200; ++i) a.push_back(Ann(i * 13.0 + 2, i * 13.0 + 12, TAnnotationType::Byte, uint32_t(i)));
  const TDecoderResult r = Result(a);
  const TDecoderBand band{&r, "uart RI"};
  const int32_t w = 2700;
  const auto whole = Paint(band, 1.0f, 0, w);
  // A window starting at 7 cuts the first box, 2 to 12, so its edges and text must come from the
  // box's place in the diagram and not from the window's left side.
  for (const int64_t x0 : {0, 1, 7, 500, 1234}) {
    const int32_t tw = 300;
    const auto part = Paint(band, 1.0f, x0, tw);
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < tw; ++x) ASSERT_EQ(part[size_t(y * tw + x)], whole[size_t(y * w + x0 + x)]) << x0 + x << "," << y;
  }
  // The label covers the start of the band.
  for (int x = 1; x < 1 + TextWidth("uart RI"); ++x) EXPECT_EQ(whole[size_t(2 * w + x)], kIdxWhite);
}

TEST(DecoderBand, PictureIsTallerByTheBands) {
  TTrace tr;
  tr.Append({0, 0});
  tr.Append({100, 64});
  tr.Append({400, 0});
  TDiagramSettings st;
  st.Enabled = {true, true, true, true};
  const TDecoderResult r = Result({Ann(100, 200, TAnnotationType::Byte, 'A')});
  const TBitmap8 plain = RenderBitmap(tr, st, 235);
  // The same band twice shows that the second is placed one band height lower and painted alike.
  const TBitmap8 banded = RenderBitmapWithBands(tr, st, 235, {{&r, "uart RI"}, {&r, "uart RI"}});
  ASSERT_EQ(banded.Width, plain.Width);
  ASSERT_EQ(banded.Height, 235 + 2 * kBandHeight);
  // Pixels are stored row by row and the widths are equal, so the plain picture must be the exact
  // beginning of the taller one.
  EXPECT_TRUE(std::equal(plain.Pixels.begin(), plain.Pixels.end(), banded.Pixels.begin()));
  const auto band = Paint({&r, "uart RI"}, 1.0f, 0, banded.Width);
  EXPECT_TRUE(std::equal(band.begin(), band.end(), banded.Row(235)));
  EXPECT_TRUE(std::equal(band.begin(), band.end(), banded.Row(235 + kBandHeight)));
  EXPECT_EQ(RenderBitmapWithBands(tr, st, 235, {}).Height, 235);
}

TEST(DecoderBand, LabelNamesTheDecoderAndItsLines) {
  // The label is the decoder's kind and its line names joined by slashes; the option names are
  // dropped.
  EXPECT_EQ(BandLabel(ParseDecoder("uart:line=RI")), "uart RI");
  EXPECT_EQ(BandLabel(ParseDecoder("i2c:scl=CTS,sda=DSR")), "i2c CTS/DSR");
  EXPECT_EQ(BandLabel(ParseDecoder("spi:clk=CTS,mosi=DSR,cs=DCD")), "spi CTS/DSR/DCD");
}

}  // namespace
}  // namespace kestrova
