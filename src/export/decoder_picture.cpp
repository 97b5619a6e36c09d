#include "export/decoder_picture.h"

#include <sstream>

#include "acquisition/decoders/annotation_text.h"

namespace kestrova {

TPictureSize SaveDiagramWithBands(const TTrace& trace, const TDiagramSettings& settings, int32_t h,
                                  const std::string& path, int filterIndex, const std::vector<TDecoderBand>& bands,
                                  const TTraceFacts* facts) {
  if (bands.empty() || PictureFileType(filterIndex).Format == TPictureFormat::Svg)
    return SaveDiagram(trace, settings, h, path, filterIndex, facts);
  const TBitmap8 bmp = RenderBitmapWithBands(trace, settings, h, bands, facts);
  SavePicture(bmp, path, filterIndex);
  return {bmp.Width, bmp.Height};
}

void SaveAnnotationsCsv(const std::vector<TDecoderResult>& results, const std::string& path) {
  std::ostringstream os;
  WriteAnnotationsCsv(os, results);
  const std::string text = os.str();
  WriteFileAtomically(path, [&](TPictureSink& sink) { sink.Write(text.data(), text.size()); });
}

}  // namespace kestrova
