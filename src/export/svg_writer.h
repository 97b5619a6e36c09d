#pragma once
// SVG document of the diagram: the same geometry as the bitmap, one user
// unit per pixel, with the stretches, grid lines and markers as shapes and
// the captions and labels as text on their white boxes.
#include <cstdint>
#include <string>

#include "display/diagram_renderer.h"

namespace kestrova {

// A document beyond this is refused rather than written.
inline constexpr size_t kSvgMaxBytes = size_t{256} << 20;

// The family the texts ask for; the viewer picks the first it has.
inline constexpr const char* kSvgFontFamily = "Arial, Helvetica, sans-serif";

// The diagram of height h as an SVG document. Throws EPictureError for an
// empty diagram and for a document that would pass kSvgMaxBytes.
std::string EncodeSvg(const TDiagramRenderer& renderer, int32_t h);

}  // namespace kestrova
