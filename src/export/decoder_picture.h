#pragma once
// Saving the diagram with the decoders' bands under it, and the decoders'
// annotations as CSV.
#include <string>
#include <vector>

#include "display/decoder_band.h"
#include "export/picture_file.h"

namespace kestrova {

// As SaveDiagram, with the bands stacked under the raster picture (taller by
// kBandHeight each). The SVG type has no bands: it is the diagram alone.
TPictureSize SaveDiagramWithBands(const TTrace& trace, const TDiagramSettings& settings, int32_t h,
                                  const std::string& path, int filterIndex, const std::vector<TDecoderBand>& bands,
                                  const TTraceFacts* facts = nullptr);

// The annotations as WriteAnnotationsCsv gives them, written as
// WriteFileAtomically writes.
void SaveAnnotationsCsv(const std::vector<TDecoderResult>& results, const std::string& path);

}  // namespace kestrova
