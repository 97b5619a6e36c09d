#pragma once
// An 8-bit palette bitmap: the diagram as the renderer paints it and as the
// picture writers save it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrova {

// Colours as the controls and the settings file hold them: 0x00BBGGRR.
using TColor = uint32_t;
constexpr uint8_t ColorR(TColor c) { return c & 0xFF; }
constexpr uint8_t ColorG(TColor c) { return (c >> 8) & 0xFF; }
constexpr uint8_t ColorB(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor MakeColor(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (uint32_t(b) << 16); }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

using TPaletteEntries = std::array<TColor, 256>;

struct TBitmap8 {
  int32_t Width = 0;
  int32_t Height = 0;
  TPaletteEntries Palette{};
  std::vector<uint8_t> Pixels;  // top-down rows, Width bytes each, no padding

  uint8_t* Row(int32_t y) { return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width); }
  const uint8_t* Row(int32_t y) const { return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width); }
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

}  // namespace kestrova
