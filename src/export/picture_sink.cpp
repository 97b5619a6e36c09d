/*
 * Sends bytes to a stdio stream and turns a short write into an EPictureError.
 */
#include "export/picture_sink.h"

#include <cerrno>
#include <cstring>

#include "export/picture_error.h"

namespace kestrova {

std::string WriteErrorMessage(const std::string& name, int err) {
  return "Cannot write file \"" + name + "\". " + std::strerror(err != 0 ? err : EIO);
}

void TFileSink::Write(const void* data, size_t size) {
  if (size == 0) return;
  // Cleared so that a stale code is not reported; zero becomes EIO.
  errno = 0;
  if (std::fwrite(data, 1, size, File) != size) throw EPictureError(WriteErrorMessage(Name, errno));
}

}  // namespace kestrova
