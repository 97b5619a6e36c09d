/*
 * Encodes sample bitmaps to BMP and checks the result twice: byte by byte against offsets worked
 * out here, then through Qt's decoder, so an error in the hand-computed layout and an error in the
 * picture show up separately. One parameterised test covers a range of widths, because row padding
 * depends on the width. Two further tests cover failures, where the text of the raised error is
 * what gets compared.
 */
#include "export/bmp_writer.h"

#include <gtest/gtest.h>

#include "export/picture_error.h"
#include "export/picture_sink.h"
#include "picture_decode.h"
#include "picture_samples.h"

namespace kestrova {
namespace {

using namespace kestrova::testing;

// The stride is written out per case rather than computed, so the test does not share a formula
// with the writer. It is the width rounded up to a multiple of 4: 1001 and 1002 both give 1004,
// and 1 gives 4.
struct BmpCase {
  const char* name;
  int32_t width, height;
  uint32_t stride;
};

class BmpWriter : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpWriter, HeadersPaletteAndRowsAsStored) {
  const BmpCase c = GetParam();
  const TBitmap8 b = SampleDiagram(c.width, c.height);
  const std::vector<uint8_t> f = EncodeBmp(b);

  const uint32_t imageSize = c.stride * static_cast<uint32_t>(c.height);
  // Pixel data starts at 1078 = 14 (file header) + 40 (info header) + 256 * 4 (palette).
  ASSERT_EQ(f.size(), 1078u + imageSize);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  EXPECT_EQ(Le32(f, 2), f.size());
  EXPECT_EQ(Le32(f, 6), 0u);  // reserved words
  EXPECT_EQ(Le32(f, 10), 1078u);
  EXPECT_EQ(Le32(f, 14), 40u);
  EXPECT_EQ(Le32(f, 18), static_cast<uint32_t>(c.width));
  EXPECT_EQ(Le32(f, 22), static_cast<uint32_t>(c.height));  // positive: bottom-up
  EXPECT_EQ(Le16(f, 26), 1u);
  EXPECT_EQ(Le16(f, 28), 8u);
  EXPECT_EQ(Le32(f, 30), 0u);  // BI_RGB
  EXPECT_EQ(Le32(f, 34), imageSize);
  EXPECT_EQ(Le32(f, 46), 256u);

  // Palette entries are stored blue first, then green, red and a zero byte.
  for (int i = 0; i < 256; ++i) {
    const TColor col = b.Palette[i];
    ASSERT_EQ(f[54 + 4 * i + 0], ColorB(col)) << i;
    ASSERT_EQ(f[54 + 4 * i + 1], ColorG(col)) << i;
    ASSERT_EQ(f[54 + 4 * i + 2], ColorR(col)) << i;
    ASSERT_EQ(f[54 + 4 * i + 3], 0) << i;
  }

  // Stored row r is bitmap row H-1-r: the indices unchanged, then zero padding.
  for (int32_t r = 0; r < c.height; ++r) {
    const uint8_t* stored = f.data() + 1078 + static_cast<size_t>(r) * c.stride;
    ASSERT_TRUE(std::equal(stored, stored + c.width, b.Row(c.height - 1 - r))) << "row " << r;
    for (uint32_t x = static_cast<uint32_t>(c.width); x < c.stride; ++x) ASSERT_EQ(stored[x], 0) << r;
  }

  const QImage img = Decode(f, "BMP");
  ASSERT_EQ(img.width(), c.width);
  ASSERT_EQ(img.height(), c.height);
  EXPECT_EQ(ColourMismatches(b, img), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BmpWriter,
                         ::testing::Values(BmpCase{"w1000", 1000, 235, 1000}, BmpCase{"w1001", 1001, 235, 1004},
                                           BmpCase{"w1002", 1002, 3, 1004}, BmpCase{"w1", 1, 1, 4},
                                           BmpCase{"w50000", 50000, 60, 50000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpWriterErrors, EmptyBitmapHasNoPicture) {
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 10}, std::pair{10, 0}}) {
    TBitmap8 b = Blank(w, h);
    try {
      EncodeBmp(b);
      ADD_FAILURE() << w << "x" << h;
    } catch (const EPictureError& e) {
      EXPECT_STREQ(e.what(), kEmptyDiagramMessage);
    }
  }
}

TEST(BmpWriterErrors, FullDeviceReportsTheSystemError) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  // Without a buffer the failure surfaces during the write; a buffered stream could hold the bytes
  // back until it is flushed or closed.
  std::setvbuf(full, nullptr, _IONBF, 0);
  try {
    TFileSink sink(full, "/x/d.bmp");
    WriteBmp(SampleDiagram(300, 20), sink);
    ADD_FAILURE() << "no error";
  } catch (const EPictureError& e) {
    // The message carries the name given to the sink, not the device that was really opened.
    EXPECT_EQ(std::string(e.what()), "Cannot write file \"/x/d.bmp\". No space left on device");
  }
  std::fclose(full);
}

}  // namespace
}  // namespace kestrova
