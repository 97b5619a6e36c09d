#include "platform/write_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrova {

int ReplaceRefusal(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  if (!S_ISREG(st.st_mode)) return 0;  // the writers say what else is wrong
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  // With the effective rights, as the program would open the file.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

std::string CannotCreateFileMessage(const std::string& path, int err) {
  return "Cannot create file \"" + path + "\". " + std::strerror(err);
}

}  // namespace kestrova
