#pragma once
// Saving the diagram bitmap as a picture file of the type chosen in the save
// dialog.
#include <array>
#include <string>

#include "display/bitmap8.h"

namespace kestrova {

enum class TPictureFormat { Jpeg, Bmp, Gif };

struct TPictureFileType {
  int FilterIndex;        // 1-based, as the save dialog numbers its types
  const char* Text;       // shown in the type list
  const char* Pattern;
  const char* Extension;  // appended to a name without one
  TPictureFormat Format;
};

inline constexpr const char* kSavePictureFilter =
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|GIF Image (*.gif)|*.gif";

inline constexpr std::array<TPictureFileType, 4> kPictureFileTypes{{
    {1, "JPEG Image File (*.jpg)", "*.jpg", ".jpg", TPictureFormat::Jpeg},
    {2, "JPEG Image File (*.jpeg)", "*.jpeg", ".jpeg", TPictureFormat::Jpeg},
    {3, "Bitmaps (*.bmp)", "*.bmp", ".bmp", TPictureFormat::Bmp},
    {4, "GIF Image (*.gif)", "*.gif", ".gif", TPictureFormat::Gif},
}};

// The type of a filter index; throws std::out_of_range outside 1..4.
const TPictureFileType& PictureFileType(int filterIndex);

// True when the last dot comes after the last "/", "\" and ":" (a trailing dot
// counts).
bool HasExtension(const std::string& name);

// The name as given when it has an extension, else with the type's extension.
std::string CompleteFileName(const std::string& name, int filterIndex);

// Writes the bitmap to `path` in the format of the filter index, whatever the
// name's extension. The picture goes to a temporary file beside the target
// and replaces it only when complete, so a failure leaves any earlier file
// untouched and no partial picture behind. Throws EPictureError (or
// EJpegError) with the user-visible message, e.g.
// "Cannot create file "<path>". <system error text>".
void SavePicture(const TBitmap8& bmp, const std::string& path, int filterIndex);

}  // namespace kestrova
