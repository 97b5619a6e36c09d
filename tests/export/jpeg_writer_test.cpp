/*
 * Encodes bitmaps to JPEG and checks the header segments for a baseline JFIF file with halved
 * chroma, then measures how far Qt's decode strays from the original colours. As the format is
 * lossy, the limit is an average error, set beside what Qt's own encoder loses on the same
 * picture. The error tests separate two sources: libjpeg's refusal of a size, which arrives as
 * EJpegError with a code, and a failing sink, whose own error must come through unchanged.
 */
#include "export/jpeg_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cstdlib>

#include "export/picture_error.h"
#include "picture_decode.h"
#include "picture_samples.h"

namespace kestrova {
namespace {

using namespace kestrova::testing;

// Mean absolute channel error of the decode against the bitmap's colours.
double MeanError(const TBitmap8& b, const QImage& img) {
  double sum = 0;
  for (int32_t y = 0; y < b.Height; ++y) {
    // Reading the line as QRgb relies on a 32-bit image, which is why both callers convert to
    // Format_RGB32 first.
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int32_t x = 0; x < b.Width; ++x) {
      const TColor c = b.Palette[b.Row(y)[x]];
      sum += std::abs(qRed(line[x]) - ColorR(c)) + std::abs(qGreen(line[x]) - ColorG(c)) +
             std::abs(qBlue(line[x]) - ColorB(c));
    }
  }
  // Three channels are summed per pixel, so the bitmap must have at least one pixel.
  return sum / (3.0 * static_cast<double>(b.Pixels.size()));
}

// The body leaves out the marker and the two length bytes.
struct Segment {
  uint8_t marker;
  std::vector<uint8_t> body;
};

// The marker segments before the first scan.
std::vector<Segment> HeaderSegments(const std::vector<uint8_t>& f) {
  std::vector<Segment> out;
  // The first two bytes are the start-of-image marker, which has no length.
  size_t at = 2;
  while (at + 4 <= f.size() && f[at] == 0xFF) {
    const uint8_t marker = f[at + 1];
    // The length is big-endian and counts its own two bytes but not the marker. A length of 16
    // therefore gives a body of 14 bytes, and the next marker lies 18 bytes further on.
    const size_t len = (f[at + 2] << 8) | f[at + 3];
    out.push_back({marker, std::vector<uint8_t>(f.begin() + at + 4, f.begin() + at + 2 + len)});
    // Compressed data follows the scan header, and it cannot be walked by segment lengths.
    if (marker == 0xDA) break;
    at += 2 + len;
  }
  return out;
}

struct JpegCase {
  const char* name;
  int32_t width, height;
};

class JpegWriter : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegWriter, BaselineJfifCloseToTheColours) {
  const JpegCase c = GetParam();
  // One edge per 50 columns, as a capture at the default scale often looks.
  const TBitmap8 b = SampleDiagram(c.width, c.height, std::max(1, c.width / 50));
  const std::vector<uint8_t> f = EncodeJpeg(b);
  ASSERT_GT(f.size(), 4u);
  EXPECT_EQ(f[0], 0xFF);
  EXPECT_EQ(f[1], 0xD8);
  EXPECT_EQ(f[f.size() - 2], 0xFF);
  EXPECT_EQ(f[f.size() - 1], 0xD9);

  const std::vector<Segment> segs = HeaderSegments(f);
  ASSERT_FALSE(segs.empty());
  EXPECT_EQ(segs[0].marker, 0xE0);
  // The explicit length keeps the zero byte that ends the identifier; without it the string would
  // stop at four characters.
  EXPECT_EQ(std::string(segs[0].body.begin(), segs[0].body.begin() + 5), std::string("JFIF\0", 5));
  const Segment* sof = nullptr;
  for (const Segment& s : segs) {
    EXPECT_NE(s.marker, 0xC2) << "progressive";
    if (s.marker == 0xC0) sof = &s;
  }
  ASSERT_NE(sof, nullptr) << "no baseline frame";
  EXPECT_EQ(sof->body[0], 8);
  // Frame sides are big-endian, with the height before the width.
  EXPECT_EQ((sof->body[1] << 8) | sof->body[2], c.height);
  EXPECT_EQ((sof->body[3] << 8) | sof->body[4], c.width);
  // Each of the three components takes three bytes (id, sampling, table number), which puts the
  // sampling bytes at 7, 10 and 13.
  ASSERT_EQ(sof->body[5], 3);
  EXPECT_EQ(sof->body[7], 0x22);  // luma 2x2, chroma 1x1
  EXPECT_EQ(sof->body[10], 0x11);
  EXPECT_EQ(sof->body[13], 0x11);

  const QImage img = Decode(f, "JPG");
  ASSERT_EQ(img.width(), c.width);
  ASSERT_EQ(img.height(), c.height);
  const double error = MeanError(b, img);
  EXPECT_LT(error, 6.0);
  // Qt's own encoder at quality 90 loses about as much on the same picture.
  if (c.width > 1) {
    QImage rgb(c.width, c.height, QImage::Format_RGB32);
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        const TColor col = b.Palette[b.Row(y)[x]];
        rgb.setPixel(x, y, qRgb(ColorR(col), ColorG(col), ColorB(col)));
      }
    QByteArray ref;
    QBuffer buffer(&ref);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rgb.save(&buffer, "JPG", kJpegQuality));
    const QImage refImg = QImage::fromData(ref, "JPG").convertToFormat(QImage::Format_RGB32);
    const double reference = MeanError(b, refImg);
    // The margin is a tenth plus a constant 0.1, so that a reference error near zero does not
    // leave almost no room.
    EXPECT_LT(error, reference * 1.1 + 0.1) << reference;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, JpegWriter,
                         ::testing::Values(JpegCase{"Diagram", 1000, 235}, JpegCase{"OddSize", 1001, 17},
                                           JpegCase{"OnePixel", 1, 1}, JpegCase{"Wide50000", 50000, 235}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegWriterQuality, QuantTablesAreTheQuality90Ones) {
  // Standard luminance table entry 0 is 16; at quality 90 it scales to 3.
  const std::vector<uint8_t> f = EncodeJpeg(SampleDiagram(64, 64));
  for (const Segment& s : HeaderSegments(f))
    if (s.marker == 0xDB) {
      EXPECT_EQ(s.body[0], 0);  // 8-bit table 0
      // Quality 90 scales the standard table by 200 - 2 * 90 = 20 percent: (16 * 20 + 50) / 100 =
      // 3 in whole numbers.
      EXPECT_EQ(s.body[1], 3);
      return;
    }
  ADD_FAILURE() << "no quantisation table";
}

// The installed libjpeg reports its size limit with its own code.
TEST(JpegWriterErrors, SideLimitRaisesLibjpegCode41) {
  EXPECT_NO_THROW(EncodeJpeg(Blank(65500, 1)));
  // 65500 is the largest side libjpeg takes, below the 65535 that the frame header could store.
  // Both directions are tried one past it.
  for (auto [w, h] : {std::pair{65501, 1}, std::pair{65536, 1}, std::pair{1, 65501}}) {
    std::vector<uint8_t> out;
    TBufferSink sink(out);
    try {
      WriteJpeg(Blank(w, h), sink);
      ADD_FAILURE() << w << "x" << h;
    } catch (const EJpegError& e) {
      EXPECT_EQ(e.Code, 41);
      EXPECT_STREQ(e.what(), "JPEG error #41");
    }
    // The size is refused before the first byte reaches the sink.
    EXPECT_TRUE(out.empty());
  }
}

TEST(JpegWriterErrors, EmptyBitmap) {
  try {
    EncodeJpeg(Blank(0, 7));
    ADD_FAILURE();
  } catch (const EPictureError& e) {
    EXPECT_STREQ(e.what(), kEmptyDiagramMessage);
  }
}

// A sink that fails part-way: its own error comes out, not a libjpeg one.
TEST(JpegWriterErrors, SinkFailureMidwayPassesThrough) {
  const TBitmap8 b = SampleDiagram(20000, 235, 5000);
  for (size_t limit : {size_t{0}, size_t{100000}}) {
    FailingSink sink(limit);
    try {
      WriteJpeg(b, sink);
      ADD_FAILURE() << limit;
    } catch (const EJpegError& e) {
      // EJpegError is also an EPictureError, so it has to be caught ahead of the general handler
      // to be reported as the wrong kind of error.
      ADD_FAILURE() << e.what();
    } catch (const EPictureError& e) {
      EXPECT_STREQ(e.what(), "disk full");
    }
  }
  // The writer is usable again afterwards.
  EXPECT_FALSE(EncodeJpeg(b).empty());
}

}  // namespace
}  // namespace kestrova
