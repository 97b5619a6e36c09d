#include "export/svg_writer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "display/diagram_font.h"
#include "display/diagram_palette.h"
#include "export/picture_error.h"
#include "platform/i18n.h"

namespace kestrova {
namespace {

// Glyph rows 2..9 hold the capitals: the baseline is 10 rows below a text's
// top, and a font of 11 px has capitals about 8 px high.
constexpr int kBaseline = 10;
constexpr int kFontPx = 11;
// No element is longer.
constexpr size_t kElementBound = 4096;

class TSvgShapes final : public IDiagramShapes {
 public:
  TSvgShapes(std::string& out, int64_t w, int32_t h) : Out(out), W(w), H(h) {
    const TPaletteEntries& palette = DiagramPalette();
    for (int i = 0; i < 256; ++i) {
      static const char hex[] = "0123456789ABCDEF";
      const uint8_t rgb[3] = {ColorR(palette[i]), ColorG(palette[i]), ColorB(palette[i])};
      Colors[i][0] = '#';
      for (int c = 0; c < 3; ++c) {
        Colors[i][1 + 2 * c] = hex[rgb[c] >> 4];
        Colors[i][2 + 2 * c] = hex[rgb[c] & 15];
      }
    }
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    Num(w).Put("px\" height=\"").Num(h).Put("px\" viewBox=\"0 0 ").Num(w).Put(" ").Num(h);
    Put("\" shape-rendering=\"crispEdges\" font-family=\"").Put(kSvgFontFamily).Put("\" font-size=\"").Num(kFontPx);
    Put("px\">\n");
  }

  void Close() { Put("</svg>\n"); }

  void Box(int64_t x0, int64_t x1, int32_t y0, int32_t y1, uint8_t index) override {
    Put("<rect x=\"").Num(x0).Put("\" y=\"").Num(y0).Put("\" width=\"").Num(x1 - x0).Put("\" height=\"").Num(y1 - y0);
    Put("\" fill=\"").Color(index).Put("\"/>\n");
    Check();
  }

  // Lines run along pixel centres, so a stroke of 1 covers exactly the pixels.
  void VLine(int64_t x, int32_t y0, int32_t y1, uint8_t index) override {
    Put("<line x1=\"").Num(x).Put(".5\" y1=\"").Num(y0).Put("\" x2=\"").Num(x).Put(".5\" y2=\"").Num(y1);
    Put("\" stroke=\"").Color(index).Put("\"/>\n");
    Check();
  }

  void HLine(int32_t y, int64_t x0, int64_t x1, uint8_t index) override {
    Put("<line x1=\"").Num(x0).Put("\" y1=\"").Num(y).Put(".5\" x2=\"").Num(x1).Put("\" y2=\"").Num(y);
    Put(".5\" stroke=\"").Color(index).Put("\"/>\n");
    Check();
  }

  // Fonts differ in width: where textLength is understood the text fills
  // its box as the diagram's own font does; elsewhere it keeps the font's
  // width, which may reach a little past the box but stays whole.
  void Text(int64_t x, int32_t y, int32_t width, std::string_view utf8, uint8_t fg, uint8_t bg) override {
    Box(x, x + width, y, y + kTextHeight, bg);
    Put("<text x=\"").Num(x).Put("\" y=\"").Num(int64_t{y} + kBaseline).Put("\" fill=\"").Color(fg);
    Put("\" textLength=\"").Num(width).Put("\" lengthAdjust=\"spacingAndGlyphs\">");
    for (char c : utf8) {
      switch (c) {
        case '&': Put("&amp;"); break;
        case '<': Put("&lt;"); break;
        case '>': Put("&gt;"); break;
        default: Out.push_back(c);
      }
    }
    Put("</text>\n");
    Check();
  }

 private:
  TSvgShapes& Put(std::string_view s) {
    Out.append(s);
    return *this;
  }
  TSvgShapes& Num(int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    Out.append(buf, r.ptr);
    return *this;
  }
  TSvgShapes& Color(uint8_t index) { return Put(std::string_view(Colors[index], 7)); }

  void Check() {
    // Grown by hand, so that the buffer never holds much more than the limit.
    if (Out.capacity() - Out.size() < kElementBound)
      Out.reserve(std::min(2 * Out.capacity() + kElementBound, kSvgMaxBytes + 2 * kElementBound));
    if (Out.size() <= kSvgMaxBytes) return;
    throw EPictureError(Tr("Рисунок SVG диаграммы %1 × %2 точек занял бы больше 256 МБ: уменьшите масштаб или "
                           "уберите сетку",
                           W, H));
  }

  std::string& Out;
  int64_t W;
  int32_t H;
  char Colors[256][7];
};

}  // namespace

std::string EncodeSvg(const TDiagramRenderer& renderer, int32_t h) {
  const int64_t w = renderer.Width();
  if (w <= 0 || h <= 0) throw EPictureError(Tr(kEmptyDiagramMessage));
  std::string out;
  TSvgShapes shapes(out, w, h);
  renderer.Describe(h, shapes);
  shapes.Close();
  return out;
}

}  // namespace kestrova
