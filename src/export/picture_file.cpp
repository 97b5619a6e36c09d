/*
 * Saves a bitmap, or a trace drawn on the spot, as a picture file whose format follows from a
 * filter index looked up in kPictureFileTypes. SaveDiagram either renders a bitmap and passes it
 * to SavePicture or encodes an SVG document itself; both routes end in WriteFileAtomically. That
 * function resolves links, fills a temporary file beside the target through a TFileSink and
 * renames it over the target. Error messages show the path the caller gave, even when the file
 * replaced is the one a link names.
 */
#include "export/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "export/bmp_writer.h"
#include "export/gif_writer.h"
#include "export/jpeg_writer.h"
#include "export/picture_error.h"
#include "export/picture_sink.h"
#include "export/png_writer.h"
#include "export/svg_writer.h"
#include "platform/write_protection.h"

namespace kestrova {
namespace {

// A symbolic link stays a link: the file it names is the one replaced.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // With a null buffer realpath allocates the result, which is why it is copied and freed here.
    if (char* real = realpath(path.c_str(), nullptr)) {
      std::string resolved(real);
      std::free(real);
      return resolved;
    }
  }
  return path;
}

struct TTempFile {
  std::string Name;
  int Fd = -1;
};

// An unused name in the target's own directory, so the final rename stays on
// one file system and is atomic.
TTempFile CreateTempBeside(const std::string& target, const std::string& shownPath) {
  // The slash stays with the directory: "/a/b.png" gives "/a/" and "b.png", while a bare name
  // gives an empty directory, so the temporary file lands in the current one.
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  // Shortened so that a long but valid target name still leaves room for the tag.
  const std::string base = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 64);
  static std::atomic<uint64_t> counter{0};
  // Clock and process id set processes apart; the atomic counter sets calls and threads of one
  // process apart.
  const uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        (static_cast<uint64_t>(getpid()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[40];
    std::snprintf(tag, sizeof tag, "%016llx",
                  static_cast<unsigned long long>(seed + 0x9E3779B97F4A7C15ull * ++counter));
    TTempFile temp;
    temp.Name = dir + "." + base + "." + tag + ".tmp";
    // O_EXCL refuses an existing name instead of opening it, so only EEXIST is worth another tag;
    // other errors would recur.
    temp.Fd = open(temp.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.Fd >= 0) return temp;
    if (errno != EEXIST) throw EPictureError(CannotCreateFileMessage(shownPath, errno));
  }
  throw EPictureError(CannotCreateFileMessage(shownPath, EEXIST));
}

void WritePicture(const TBitmap8& bmp, TPictureFormat format, TPictureSink& sink) {
  switch (format) {
    case TPictureFormat::Jpeg: WriteJpeg(bmp, sink); break;
    case TPictureFormat::Bmp: WriteBmp(bmp, sink); break;
    case TPictureFormat::Gif: WriteGif(bmp, sink); break;
    case TPictureFormat::Png: WritePng(bmp, sink); break;
    case TPictureFormat::Svg: break;  // refused by SavePicture
  }
}

}  // namespace

const TPictureFileType& PictureFileType(int filterIndex) {
  // Searched, not indexed, because the indices have a gap: PNG is index 7 but sits at position 4.
  for (const TPictureFileType& t : kPictureFileTypes)
    if (t.FilterIndex == filterIndex) return t;
  throw std::out_of_range("picture filter index " + std::to_string(filterIndex));
}

// In "run.2/plot" the dot at 3 lies before the separator at 5, so there is no extension; ".plot"
// counts as having one.
bool HasExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const size_t sep = name.find_last_of("/\\:");
  return sep == std::string::npos || dot > sep;
}

// The index is looked up first, so an unknown one throws even when the name needs no extension.
std::string CompleteFileName(const std::string& name, int filterIndex) {
  const TPictureFileType& type = PictureFileType(filterIndex);
  return HasExtension(name) ? name : name + type.Extension;
}

void WriteFileAtomically(const std::string& path, const std::function<void(TPictureSink&)>& write) {
  const std::string target = ResolveTarget(path);
  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;
  // Fail before encoding when the rename could never succeed.
  if (existed && S_ISDIR(old.st_mode)) throw EPictureError(CannotCreateFileMessage(path, EISDIR));
  if (const int refused = ReplaceRefusal(target)) throw EPictureError(CannotCreateFileMessage(path, refused));

  // From here on the temporary file exists, so every exit except a successful rename has to unlink
  // it.
  TTempFile temp = CreateTempBeside(target, path);
  // A replaced file keeps its permission bits.
  if (existed) (void)fchmod(temp.Fd, old.st_mode & 07777);
  std::FILE* file = fdopen(temp.Fd, "wb");
  if (file == nullptr) {
    // Saved first, since close and unlink may overwrite errno.
    const int err = errno;
    close(temp.Fd);
    unlink(temp.Name.c_str());
    throw EPictureError(CannotCreateFileMessage(path, err));
  }
  // setvbuf has to precede the first write to the stream.
  std::setvbuf(file, nullptr, _IOFBF, 1 << 20);

  try {
    TFileSink sink(file, path);
    write(sink);
    // fsync sees only what the kernel holds, so stdio's buffer of up to 1 MiB must be flushed
    // first. EINVAL and EROFS mean the file does not support syncing, which is no write failure.
    if (std::fflush(file) != 0) throw EPictureError(WriteErrorMessage(path, errno));
    // The data must be on disk before the name points at it.
    if (fsync(fileno(file)) != 0 && errno != EINVAL && errno != EROFS)
      throw EPictureError(WriteErrorMessage(path, errno));
  } catch (...) {
    std::fclose(file);
    unlink(temp.Name.c_str());
    throw;
  }
  // Closing can still report a failed write, so its result decides whether the target may be
  // replaced. The stream is gone either way, leaving just the name to remove.
  if (std::fclose(file) != 0) {
    const int err = errno;
    unlink(temp.Name.c_str());
    throw EPictureError(WriteErrorMessage(path, err));
  }
  if (std::rename(temp.Name.c_str(), target.c_str()) != 0) {
    const int err = errno;
    unlink(temp.Name.c_str());
    throw EPictureError(CannotCreateFileMessage(path, err));
  }
}

// Both refusals come before WriteFileAtomically, so an SVG index or an empty bitmap creates no
// file.
void SavePicture(const TBitmap8& bmp, const std::string& path, int filterIndex) {
  const TPictureFileType& type = PictureFileType(filterIndex);
  if (type.Format == TPictureFormat::Svg)
    throw std::invalid_argument("an SVG picture is drawn from the diagram, not from a bitmap");
  if (bmp.Empty()) throw EPictureError(Tr(kEmptyDiagramMessage));
  WriteFileAtomically(path, [&](TPictureSink& sink) { WritePicture(bmp, type.Format, sink); });
}

TPictureSize SaveDiagram(const TTrace& trace, const TDiagramSettings& settings, int32_t h, const std::string& path,
                         int filterIndex, const TTraceFacts* facts) {
  const TPictureFileType& type = PictureFileType(filterIndex);
  if (type.Format != TPictureFormat::Svg) {
    // A size the format cannot hold is refused before the bitmap is drawn.
    const auto check_size = [&](int64_t w, int32_t bitmap_h) {
      if (type.Format == TPictureFormat::Jpeg) CheckJpegSize(w, bitmap_h);
      if (type.Format == TPictureFormat::Gif) CheckGifSize(w, bitmap_h);
    };
    const TBitmap8 bmp = RenderBitmap(trace, settings, h, facts, check_size);
    SavePicture(bmp, path, filterIndex);
    return {bmp.Width, bmp.Height};
  }
  TDiagramRenderer r(trace, settings, facts);
  // The renderer hands over a stored exception, raised here before its shapes are encoded.
  if (r.Failure()) std::rethrow_exception(r.Failure());
  // The whole document is made first, so one too large is refused before
  // any file exists.
  const std::string svg = EncodeSvg(r, h);
  WriteFileAtomically(path, [&](TPictureSink& sink) { sink.Write(svg.data(), svg.size()); });
  return {r.Width(), h};
}

}  // namespace kestrova
