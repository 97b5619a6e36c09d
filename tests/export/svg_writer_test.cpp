/*
 * Checks the SVG writer on its text, on its drawn pixels and on what it leaves on disk. The first
 * test looks for exact elements in the EncodeSvg string, so a change in attribute order or number
 * format breaks it. The second saves a diagram, has outside tools parse and draw it, and compares
 * the result with RenderBitmap for the same trace and settings, leaving out the text areas that
 * Describe reports. The last two cover refused diagrams and the saved bytes. The tests share a
 * fixture that gives each a fresh folder, a short trace and base settings.
 */
#include "export/svg_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "display/diagram_font.h"
#include "display/diagram_palette.h"
#include "export/picture_error.h"
#include "export/picture_file.h"
#include "platform/numeric.h"
#include "picture_samples.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// `changes` records at random times and levels up to total_us.
TTrace RandomTrace(double total_us, int changes) {
  // The fixed seed gives the same trace in each run, so a failing pixel can be found again.
  std::mt19937 rng(7);
  std::vector<double> times;
  for (int i = 0; i < changes; ++i) times.push_back(std::uniform_real_distribution<double>(0, total_us)(rng));
  // The times are drawn in random order but must be appended in rising order, between the opening
  // record at 0 and the closing one at total_us.
  std::sort(times.begin(), times.end());
  TTrace t;
  t.Append({0, 0});
  for (double time : times) t.Append({time, double(rng() % 256)});
  t.Append({total_us, 0});
  return t;
}

// The member initialiser stores the old separator before the constructor body sets the new one.
// The destructor puts it back even when an ASSERT leaves the test early, so later tests are not
// affected.
struct SeparatorGuard {
  char old = DecimalSeparator();
  explicit SeparatorGuard(char c) { SetDecimalSeparator(c); }
  ~SeparatorGuard() { SetDecimalSeparator(old); }
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives the command's exit code, or -1 when the shell did not end normally, for example through a
// signal; -1 cannot be mistaken for a real code, which is 0 to 255.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The digits are upper case because the tests compare this text with the writer's output letter by
// letter. The buffer just holds '#', six digits and the closing zero.
std::string Hex(TColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ColorR(c), ColorG(c), ColorB(c));
  return buf;
}

// The text boxes of a diagram, where the viewer's font draws the glyphs.
class TTextBoxes final : public IDiagramShapes {
 public:
  // Shapes other than text are dropped; the boxes alone are needed to mask the comparison.
  void Box(int64_t, int64_t, int32_t, int32_t, uint8_t) override {}
  void VLine(int64_t, int32_t, int32_t, uint8_t) override {}
  void HLine(int32_t, int64_t, int64_t, uint8_t) override {}
  void Text(int64_t x, int32_t y, int32_t width, std::string_view, uint8_t, uint8_t) override {
    Boxes.push_back({x, y, width});
  }
  struct TBox {
    int64_t X;
    int32_t Y, Width;
  };
  std::vector<TBox> Boxes;
};

class SvgPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so tmpl must be a writable string and
    // holds the real path afterwards.
    std::string tmpl = (fs::temp_directory_path() / "kestrova-svg-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
    St.Enabled = {true, true, true, true};
    // 0x123456 is not in the diagram palette, so the DSR row shows whether the writer uses the
    // nearest entry, as the bitmap has to.
    St.Colors = {clMaroon, 0x123456, clTeal, clBlack};
  }
  void TearDown() override { fs::remove_all(Dir); }

  // The order of directory entries is not defined, so compare the result with an empty list or a
  // single name, or sort it first.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path Dir;
  TDiagramSettings St;
  // CTS high from 10 to 50 µs while DSR changes at 20 and 30, DCD high to
  // the end; closing record at 400 µs.
  TTrace Trace = TTrace({{0, 0x80}, {10, 0x90}, {20, 0xB0}, {30, 0x90}, {50, 0x80}, {120, 0xC0}, {400, 0}});
};

TEST_F(SvgPicture, OneElementPerStretchGridLineAndText) {
  St.ShowGrid = St.VGridCap = true;
  St.VGridSp = 100;
  St.MarkerA = 40;
  St.MarkerB = 399;
  TDiagramRenderer r(Trace, St);
  const std::string svg = EncodeSvg(r, 235);

  // rfind with position 0 can match just at the start, which makes this a prefix test.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find(" width=\"400px\" height=\"235px\" viewBox=\"0 0 400 235\""), std::string::npos);
  EXPECT_NE(svg.find(std::string("font-family=\"") + kSvgFontFamily + "\" font-size=\"11px\""), std::string::npos);
  // Five vertical lines (0, 100, .. 400 is beyond the last column: four) and
  // the four horizontal ones.
  EXPECT_EQ(Count(svg, "<line"), 4u + 4u);
  // The half puts the line on the middle of pixel row 55, so a stroke one unit wide fills that row
  // and does not spread over two.
  EXPECT_EQ(Count(svg, "<line x1=\"0\" y1=\"55.5\" x2=\"400\" y2=\"55.5\" stroke=\"#0000FF\"/>"), 1u);
  EXPECT_EQ(Count(svg, "<line x1=\"100.5\" y1=\"0\" x2=\"100.5\" y2=\"235\" stroke=\"#0000FF\"/>"), 1u);
  // Four captions and four labels, each on its white box.
  EXPECT_EQ(Count(svg, "<text"), 8u);
  EXPECT_NE(svg.find(">100 мкс</text>"), std::string::npos);
  // The box and its text are searched as one string, which also proves that the white box comes
  // directly before the glyphs and so lies under them.
  EXPECT_NE(svg.find("<rect x=\"1\" y=\"35\" width=\"" + std::to_string(TextWidth("CTS")) +
                     "\" height=\"13\" fill=\"#FFFFFF\"/>\n<text x=\"1\" y=\"45\""),
            std::string::npos);
  // CTS: one box from 10 to 50 though DSR changed meanwhile; DSR 20..30 and
  // RI from 120 on in the palette entry nearest their colours; DCD all along.
  const std::string dsr = Hex(DiagramPalette()[NearestIndex(0x123456)]);
  EXPECT_NE(dsr, Hex(0x123456));
  EXPECT_EQ(Count(svg, "fill=\"#800000\""), 1u);
  // One column is 1 µs here. The levels 0x90, 0xB0 and 0x90 all hold the CTS bit 0x10, so the
  // change at 20 must not split the box.
  EXPECT_NE(svg.find("<rect x=\"10\" y=\"15\" width=\"40\" height=\"40\" fill=\"#800000\"/>"), std::string::npos);
  // Rows start at 15 + 55 * k: DSR is k = 1 and lies at 70, RI at 125, DCD at 180.
  EXPECT_NE(svg.find("<rect x=\"20\" y=\"70\" width=\"10\" height=\"40\" fill=\"" + dsr + "\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"120\" y=\"125\" width=\"280\" height=\"40\" fill=\"#008080\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"180\" width=\"400\" height=\"40\" fill=\"#000000\"/>"), std::string::npos);
  // Markers two columns wide, B over A, the last column's B clipped to it.
  EXPECT_NE(svg.find("<rect x=\"39\" y=\"0\" width=\"2\" height=\"235\" fill=\"#FF0000\"/>"), std::string::npos);
  // Including the closing tag in the search shows that marker B is the last element and is painted
  // over the rest.
  EXPECT_NE(svg.find("<rect x=\"398\" y=\"0\" width=\"2\" height=\"235\" fill=\"#00FF00\"/>\n</svg>\n"),
            std::string::npos);
}

// A standard parser reads the document, a standard renderer draws it at the
// stated size, and its pixels are the bitmap's wherever no text is.
TEST_F(SvgPicture, RendersAsTheBitmapOutsideTheTexts) {
  if (!HaveTool("xmllint") || !HaveTool("rsvg-convert")) GTEST_SKIP() << "xmllint or rsvg-convert not installed";
  // With a comma as the program's separator, a writer that followed it would turn 55.5 into 55,5
  // and spoil the coordinates.
  SeparatorGuard comma(',');
  const TTrace longer = RandomTrace(3000, 300);
  const struct {
    const char* name;
    const TTrace* trace;
    std::function<void(TDiagramSettings&)> set;
    int32_t h;
  } cases[] = {
      {"plain", &Trace, [](TDiagramSettings&) {}, 235},
      {"grid and captions", &longer, [](TDiagramSettings& s) { s.ShowGrid = s.VGridCap = true; }, 235},
      {"even captions in ms", &longer,
       [](TDiagramSettings& s) {
         s.ShowGrid = s.VGridCap = s.VGridEven = true;
         s.GridInMCS = false;
         s.VGridSp = 30;
       },
       250},
      {"grid without captions, inverted rows, half scale", &longer,
       [](TDiagramSettings& s) {
         s.ShowGrid = true;
         s.Inv = {true, false, true, false};
         s.PixPmsDiv = 2;
       },
       235},
      {"pitch 0", &Trace,
       [](TDiagramSettings& s) {
         s.ShowGrid = s.VGridCap = true;
         s.VGridSp = 1;
         s.PixPmsDiv = 3;
       },
       235},
      {"markers at the edges, rows off, low", &Trace,
       [](TDiagramSettings& s) {
         s.Enabled = {false, true, false, true};
         s.MarkerA = 0;
         s.MarkerB = 400;
       },
       120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDiagramSettings s = St;
    // Set before c.set so that a case can replace them. For the short trace both lie past its end
    // at 400 µs.
    s.MarkerA = 700;
    s.MarkerB = 1500;
    c.set(s);
    const fs::path svg = Dir / "d.svg", png = Dir / "d.png";
    SaveDiagram(*c.trace, s, c.h, svg.string(), 8);
    ASSERT_EQ(Shell("xmllint --noout '" + svg.string() + "'"), 0);
    ASSERT_EQ(Shell("rsvg-convert '" + svg.string() + "' -o '" + png.string() + "'"), 0);
    // RGB32 makes pixel() return full alpha, as qRgb does, so the values can be compared directly.
    const QImage img = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    const TBitmap8 bmp = RenderBitmap(*c.trace, s, c.h);
    ASSERT_EQ(img.width(), bmp.Width);
    ASSERT_EQ(img.height(), bmp.Height);

    // The viewer's font may be wider than the diagram's: a text keeps its
    // place and size but may reach a little past its box.
    TTextBoxes texts;
    TDiagramRenderer(*c.trace, s).Describe(c.h, texts);
    // One flag a pixel, set over the text boxes after growing them by a row above and below and to
    // one and a half times the width plus 2. A box at X = 1 with width 20 masks columns 1 to 32.
    std::vector<bool> text(bmp.Pixels.size());
    for (const auto& b : texts.Boxes)
      for (int32_t y = std::max(b.Y - 1, 0); y < std::min(b.Y + kTextHeight + 1, bmp.Height); ++y)
        for (int64_t x = b.X; x < std::min<int64_t>(b.X + b.Width * 3 / 2 + 2, bmp.Width); ++x)
          text[size_t(y) * bmp.Width + x] = true;
    int64_t compared = 0, bad = 0;
    for (int32_t y = 0; y < bmp.Height; ++y)
      for (int32_t x = 0; x < bmp.Width; ++x) {
        if (text[size_t(y) * bmp.Width + x]) continue;
        const TColor want = bmp.Palette[bmp.Row(y)[x]];
        // bad rises just for differing pixels, since && stops earlier for equal ones. The first
        // five are reported by place; the rest are still counted.
        if (img.pixel(x, y) != qRgb(ColorR(want), ColorG(want), ColorB(want)) && bad++ < 5)
          ADD_FAILURE() << "at " << x << "," << y;
        ++compared;
      }
    EXPECT_EQ(bad, 0);
    // Guards the mask: if it covered half the picture or more, the comparison would prove little.
    EXPECT_GT(compared, int64_t(bmp.Pixels.size()) / 2);
  }
}

TEST_F(SvgPicture, EmptyOrTooLargeIsRefusedBeforeAnyFile) {
  const fs::path p = Dir / "d.svg";
  // Returns the message so that the checks can compare it. An exception of another type passes
  // through and fails the test.
  auto failing = [&](const TTrace& t, const TDiagramSettings& s) -> std::string {
    try {
      SaveDiagram(t, s, 235, p.string(), 8);
    } catch (const EPictureError& e) {
      return e.what();
    }
    return "(no error)";
  };
  EXPECT_EQ(failing(TTrace{}, St), kEmptyDiagramMessage);
  // A single record at 0 spans no time and counts as empty too.
  EXPECT_EQ(failing(TTrace({{0, 0}}), St), kEmptyDiagramMessage);
  EXPECT_TRUE(Entries().empty());

  // Ten million grid lines: some 600 MB of lines alone.
  std::ofstream(p) << "old picture";
  TDiagramSettings s = St;
  s.ShowGrid = true;
  // One grid line per µs over 1e7 µs makes the ten million lines.
  s.VGridSp = 1;
  const std::string msg = failing(TTrace({{0, 0}, {1e7, 0}}), s);
  EXPECT_NE(msg.find("10000000 × 235"), std::string::npos) << msg;
  EXPECT_NE(msg.find("256 МБ"), std::string::npos) << msg;
  EXPECT_EQ(ReadText(p), "old picture");
  // The old file is the sole entry, so the refused save left no temporary file beside it.
  EXPECT_EQ(Entries(), std::vector<std::string>{"d.svg"});
}

TEST_F(SvgPicture, SavedFileIsTheDocument) {
  const fs::path p = Dir / "d.png";  // the type chosen, not the name, decides
  const TPictureSize size = SaveDiagram(Trace, St, 200, p.string(), 8);
  EXPECT_EQ(size.Width, 400);
  EXPECT_EQ(size.Height, 200);
  EXPECT_EQ(ReadText(p), EncodeSvg(TDiagramRenderer(Trace, St), 200));
  // The same type number with a bitmap is an invalid argument, because SavePicture has pixels and
  // not shapes to write.
  EXPECT_THROW(SavePicture(RenderBitmap(Trace, St, 200), p.string(), 8), std::invalid_argument);
}

}  // namespace
}  // namespace kestrova
