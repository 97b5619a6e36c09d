#pragma once
// The built-in bitmap font of the diagram: a small sans-serif face with a
// 13-pixel text cell, no anti-aliasing. It covers printable ASCII (the
// diagram's captions and labels, and what the decoder bands write) and
// Cyrillic 'м', 'к', 'с'; any other character is drawn as a small box.
// Strings are UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrova {

constexpr int32_t kTextHeight = 13;

struct TTextSize {
  int32_t Width;
  int32_t Height;
};

// Width in pixels (the sum of the advances) and the cell height.
TTextSize TextExtent(std::string_view utf8);
int32_t TextWidth(std::string_view utf8);
// The widest advance of any character; bounds the width of a text.
int32_t MaxCharWidth();

// Draws a text with its top-left corner at (x, y) onto an opaque box of
// colour `bg` exactly its extent, the glyphs in `fg`. The target is a
// buffer whose first byte is column clip_x0 of row 0; only the columns
// clip_x0 <= x < clip_x1 and the rows 0 <= y < clip_h are touched.
// `width`, when known, is TextWidth(utf8).
void DrawText(uint8_t* dst, ptrdiff_t stride, int64_t clip_x0, int64_t clip_x1, int32_t clip_h,
              int64_t x, int32_t y, std::string_view utf8, uint8_t fg, uint8_t bg, int32_t width = -1);

}  // namespace kestrova
