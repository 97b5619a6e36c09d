/*
 * Saves a diagram with decoder bands, or decoder annotations as CSV. Without bands, or for SVG,
 * the work passes to SaveDiagram; otherwise the picture is rendered to a bitmap, then saved in the
 * format chosen by filterIndex.
 */
#include "export/decoder_picture.h"

#include <sstream>

#include "acquisition/decoders/annotation_text.h"
#include "export/gif_writer.h"
#include "export/jpeg_writer.h"

namespace kestrova {

TPictureSize SaveDiagramWithBands(const TTrace& trace, const TDiagramSettings& settings, int32_t h,
                                  const std::string& path, int filterIndex, const std::vector<TDecoderBand>& bands,
                                  const TTraceFacts* facts) {
  if (bands.empty() || PictureFileType(filterIndex).Format == TPictureFormat::Svg)
    return SaveDiagram(trace, settings, h, path, filterIndex, facts);
  // A size the format cannot hold is refused before the bitmap is drawn.
  const TPictureFormat format = PictureFileType(filterIndex).Format;
  // The callback refuses a size by throwing, which leaves this function before SavePicture is
  // reached. Formats other than JPEG and GIF pass it unchecked.
  const TBitmap8 bmp = RenderBitmapWithBands(trace, settings, h, bands, facts, [format](int64_t w, int32_t bitmap_h) {
    if (format == TPictureFormat::Jpeg) CheckJpegSize(w, bitmap_h);
    if (format == TPictureFormat::Gif) CheckGifSize(w, bitmap_h);
  });
  SavePicture(bmp, path, filterIndex);
  return {bmp.Width, bmp.Height};
}

void SaveAnnotationsCsv(const std::vector<TDecoderResult>& results, const std::string& path) {
  std::ostringstream os;
  WriteAnnotationsCsv(os, results);
  // The whole text is built in memory first, so an exception while formatting comes before any
  // file work starts.
  const std::string text = os.str();
  WriteFileAtomically(path, [&](TPictureSink& sink) { sink.Write(text.data(), text.size()); });
}

}  // namespace kestrova
