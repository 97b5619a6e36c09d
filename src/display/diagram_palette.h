#pragma once
// The 256-colour palette of the diagram bitmap: the 20 static system colours,
// a 6x6x6 colour cube and a grey ramp, each colour once. The pictures saved
// as 8-bit BMP carry it as their colour table.
#include <cstdint>

#include "display/bitmap8.h"

namespace kestrova {

const TPaletteEntries& DiagramPalette();

// Palette index of a colour: the entry equal to it, otherwise the nearest one
// (squared RGB distance, lowest index on ties). The top byte of the colour is
// ignored. Thread-safe; repeated colours are answered from a cache.
uint8_t NearestIndex(TColor c);

// Indices of the fixed colours of the diagram.
constexpr uint8_t kIdxBlack = 0;    // clBlack, also clWindowText
constexpr uint8_t kIdxRed = 249;    // clRed
constexpr uint8_t kIdxLime = 250;   // clLime
constexpr uint8_t kIdxBlue = 252;   // clBlue
constexpr uint8_t kIdxWhite = 255;  // clWhite

}  // namespace kestrova
