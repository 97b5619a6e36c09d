#pragma once
// Saving the diagram bitmap as a picture file of the type chosen in the save
// dialog.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "acquisition/trace.h"
#include "display/bitmap8.h"
#include "display/diagram_renderer.h"
#include "export/picture_sink.h"

namespace kestrova {

enum class TPictureFormat { Jpeg, Bmp, Gif, Png, Svg };

struct TPictureFileType {
  int FilterIndex;        // 1-based, as the save dialog numbers its types;
                          // the window's trace files take 5 and 6
  const char* Text;       // shown in the type list
  const char* Pattern;
  const char* Extension;  // appended to a name without one
  TPictureFormat Format;
};

inline constexpr const char* kSavePictureFilter =
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|GIF Image (*.gif)|*.gif"
    "|PNG (*.png)|*.png|SVG (*.svg)|*.svg";

inline constexpr std::array<TPictureFileType, 6> kPictureFileTypes{{
    {1, "JPEG Image File (*.jpg)", "*.jpg", ".jpg", TPictureFormat::Jpeg},
    {2, "JPEG Image File (*.jpeg)", "*.jpeg", ".jpeg", TPictureFormat::Jpeg},
    {3, "Bitmaps (*.bmp)", "*.bmp", ".bmp", TPictureFormat::Bmp},
    {4, "GIF Image (*.gif)", "*.gif", ".gif", TPictureFormat::Gif},
    {7, "PNG (*.png)", "*.png", ".png", TPictureFormat::Png},
    {8, "SVG (*.svg)", "*.svg", ".svg", TPictureFormat::Svg},
}};

// The type of a filter index; throws std::out_of_range for an index no
// picture type has.
const TPictureFileType& PictureFileType(int filterIndex);

// True when the last dot comes after the last "/", "\" and ":" (a trailing dot
// counts).
bool HasExtension(const std::string& name);

// The name as given when it has an extension, else with the type's extension.
std::string CompleteFileName(const std::string& name, int filterIndex);

// Writes a file through `write`. The bytes go to a temporary file beside the
// target, which they replace only when complete, so a failure leaves any
// earlier file untouched and no partial file behind. Throws EPictureError
// with the user-visible message, e.g.
// "Cannot create file "<path>". <system error text>", or what `write` throws.
void WriteFileAtomically(const std::string& path, const std::function<void(TPictureSink&)>& write);

// Writes the bitmap to `path` in the raster format of the filter index,
// whatever the name's extension, as WriteFileAtomically does. Throws
// EPictureError (or EJpegError) with the user-visible message, and
// std::invalid_argument for the SVG type, which is drawn from the diagram
// itself (SaveDiagram).
void SavePicture(const TBitmap8& bmp, const std::string& path, int filterIndex);

struct TPictureSize {
  int64_t Width;
  int32_t Height;
};

// The diagram of height h drawn and saved as the save dialog's type says:
// the raster types from RenderBitmap, SVG from the renderer's shapes.
// Throws what drawing and saving throw.
TPictureSize SaveDiagram(const TTrace& trace, const TDiagramSettings& settings, int32_t h, const std::string& path,
                         int filterIndex, const TTraceFacts* facts = nullptr);

}  // namespace kestrova
