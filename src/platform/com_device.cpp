#include "platform/com_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>

namespace kestrova {

std::string ComDevicePath(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return {};
  unsigned n = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 9999) return {};
    n = n * 10 + static_cast<unsigned>(name[i] - '0');
  }
  if (n == 0) return {};
  return "/dev/ttyS" + std::to_string(n - 1);
}

bool TSerialDevice::Open(const std::string& name) {
  Close();
  const std::string path = path_of_(name);
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The flock first, so a device held by another program is left exactly
  // as that program set it. TIOCEXCL keeps out programs that take no lock,
  // except root's; the flock also stops root's.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void TSerialDevice::Close() {
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace kestrova
