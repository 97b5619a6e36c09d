#pragma once
// Whether an existing file may be replaced. Our writers rename a new file
// over the old one, which the folder's rights alone allow; a file the user
// may not write, or one without any write permission bit (the read-only
// mark, which root's rights would pass), must be refused before that.
#include <string>

namespace kestrova {

// 0 when `path` may be replaced or does not exist; else the error to report
// (EACCES, EROFS, ...).
int ReplaceRefusal(const std::string& path);

// "Cannot create file "<path>". <system error text>", the message of a file
// that cannot be created or replaced.
std::string CannotCreateFileMessage(const std::string& path, int err);

}  // namespace kestrova
