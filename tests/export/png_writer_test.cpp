/*
 * Checks the PNG encoder against two separate readers. ParsePng walks the chunks, inflates the
 * image data and undoes the row filters, so the palette and indices can be compared with the
 * bitmap's own; then Qt decodes the PNG and the BMP of the same bitmap and the two images must be
 * equal. ParsePng returns its first complaint as text, so an empty string means success and a
 * failed assertion shows the reason. The error tests call WritePng with a sink of limited size and
 * check which exception reaches the caller.
 */
#include "export/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "export/bmp_writer.h"
#include "export/picture_error.h"
#include "picture_decode.h"
#include "picture_samples.h"

namespace kestrova {
namespace {

using namespace kestrova::testing;

// The top byte is made unsigned before the shift, because 0x80 or more shifted by 24 does not fit
// a signed int. Nothing is checked here: the caller makes sure that four bytes follow `at`.
uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
  return (uint32_t(d[at]) << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
}

// A PNG file read by a strict reader of its own: every chunk's CRC checked,
// IHDR first, then PLTE, the IDAT chunks in one run, IEND last; any of the
// five row filters undone.
struct ParsedPng {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colourType = 0, interlace = 0;
  std::vector<TColor> palette;
  std::vector<uint8_t> indices;
};

// Fills p while it reads, so after a complaint p may hold part of the picture.
std::string ParsePng(const std::vector<uint8_t>& f, ParsedPng& p) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (f.size() < 8 || !std::equal(kSignature, kSignature + 8, f.begin())) return "signature";
  std::vector<std::string> order;
  std::vector<uint8_t> compressed;
  for (size_t at = 8;;) {
    // A chunk takes 12 bytes besides its data: length, type and CRC, four each. This must hold
    // before the length can be read.
    if (at + 12 > f.size()) return "chunk past the end";
    const uint32_t len = Be32(f, at);
    if (at + 12 + len > f.size()) return "chunk past the end";
    const std::string type(f.begin() + at + 4, f.begin() + at + 8);
    const uint8_t* data = f.data() + at + 8;
    // The CRC covers the type and the data but not the length, hence 4 + len bytes from at + 4.
    if (crc32(crc32(0, nullptr, 0), f.data() + at + 4, 4 + len) != Be32(f, at + 8 + len)) return "CRC of " + type;
    // A run of equal types is noted once, so three IDAT chunks in a row give one entry, while an
    // IDAT after some other chunk gives a second one and fails the order check below.
    if (order.empty() || order.back() != type) order.push_back(type);
    if (type == "IHDR") {
      if (len != 13) return "IHDR length";
      p.width = Be32(f, at + 8);
      p.height = Be32(f, at + 12);
      p.depth = data[8];
      p.colourType = data[9];
      p.interlace = data[12];
    } else if (type == "PLTE") {
      for (uint32_t i = 0; i + 2 < len; i += 3) p.palette.push_back(MakeColor(data[i], data[i + 1], data[i + 2]));
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + len);
    }
    at += 12 + len;
    if (type == "IEND") {
      if (at != f.size()) return "bytes after IEND";
      break;
    }
  }
  if (order != std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}) return "chunk order";
  if (p.depth != 8 || p.colourType != 3 || p.interlace != 0) return "not 8-bit palette, plain";

  // One filter byte stands before the pixels of a row.
  const size_t stride = size_t(p.width) + 1;
  std::vector<uint8_t> raw(stride * p.height);
  uLongf size = static_cast<uLongf>(raw.size());
  // Rows beyond the buffer make uncompress fail; too few show in size, which it sets to the bytes
  // produced.
  if (uncompress(raw.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
      size != raw.size())
    return "image data does not inflate to the rows";
  p.indices.resize(size_t(p.width) * p.height);
  for (uint32_t y = 0; y < p.height; ++y) {
    const uint8_t* in = raw.data() + y * stride;
    uint8_t* row = p.indices.data() + size_t(y) * p.width;
    // Points at the row already decoded, since the filters predict from finished pixels and not
    // from filtered bytes.
    const uint8_t* up = y > 0 ? row - p.width : nullptr;
    for (uint32_t x = 0; x < p.width; ++x) {
      const int a = x > 0 ? row[x - 1] : 0, b = up ? up[x] : 0, c = up && x > 0 ? up[x - 1] : 0;
      int pred = 0;
      switch (in[0]) {
        case 0: break;
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          // Distances of a + b - c from a, b and c, with ties going to a, then b. For a = 10, b =
          // 20, c = 12 they are 8, 2 and 6, so b is the prediction.
          const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return "filter type " + std::to_string(in[0]);
      }
      // The sum wraps at 256: 250 + 10 gives 4.
      row[x] = uint8_t(in[1 + x] + pred);
    }
  }
  return "";
}

struct PngCase {
  const char* name;
  int32_t width, height;
};

class PngWriter : public ::testing::TestWithParam<PngCase> {};

// The indices and the palette are the bitmap's, and an independent decoder
// shows the same pixels as the BMP of the same bitmap.
TEST_P(PngWriter, SamePaletteIndicesAndPixelsAsTheBmp) {
  const PngCase c = GetParam();
  const TBitmap8 b = SampleDiagram(c.width, c.height);
  const std::vector<uint8_t> f = EncodePng(b);

  ParsedPng p;
  ASSERT_EQ(ParsePng(f, p), "");
  EXPECT_EQ(p.width, uint32_t(c.width));
  EXPECT_EQ(p.height, uint32_t(c.height));
  EXPECT_EQ(p.palette, std::vector<TColor>(b.Palette.begin(), b.Palette.end()));
  EXPECT_TRUE(p.indices == b.Pixels);

  // Qt reads through libpng with its default limit of 1,000,000 columns.
  if (c.width > 1000000) return;
  const QImage png = Decode(f, "PNG"), bmp = Decode(EncodeBmp(b), "BMP");
  ASSERT_EQ(png.width(), c.width);
  ASSERT_EQ(png.height(), c.height);
  EXPECT_TRUE(png == bmp);
  EXPECT_EQ(ColourMismatches(b, png), 0);
}

// libpng on its own would refuse more than 1,000,000 columns.
INSTANTIATE_TEST_SUITE_P(Sizes, PngWriter,
                         ::testing::Values(PngCase{"w1", 1, 1}, PngCase{"w1001", 1001, 235},
                                           PngCase{"w50000", 50000, 60}, PngCase{"w1000001", 1000001, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngWriterErrors, EmptyBitmapWritesNothing) {
  for (const TBitmap8& b : {Blank(0, 0), Blank(0, 7), Blank(9, 0)}) {
    // With a limit of 0 the first byte written would throw "disk full", so getting the other
    // message shows that the size was checked before any output.
    FailingSink sink(0);
    try {
      WritePng(b, sink);
      ADD_FAILURE();
    } catch (const EPictureError& e) {
      EXPECT_STREQ(e.what(), kEmptyDiagramMessage);
    }
  }
}

TEST(PngWriterErrors, SinkFailureMidwayPassesThrough) {
  const TBitmap8 b = SampleDiagram(20000, 235, 5000);
  // A limit of 0 stops the first bytes; the others let some through. The largest works only while
  // the encoded file is longer than 30000 bytes, so a smaller sample would end in ADD_FAILURE.
  for (size_t limit : {size_t{0}, size_t{100}, size_t{30000}}) {
    FailingSink sink(limit);
    try {
      WritePng(b, sink);
      ADD_FAILURE() << limit;
    } catch (const EPictureError& e) {
      EXPECT_STREQ(e.what(), "disk full");
    }
  }
  // The same bitmap still encodes after the broken attempts.
  EXPECT_FALSE(EncodePng(b).empty());
}

}  // namespace
}  // namespace kestrova
