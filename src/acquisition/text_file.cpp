#include "acquisition/text_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/i18n.h"

namespace kestrova {

ELineError::ELineError(const std::string& reason, size_t line)
    : std::runtime_error(line ? Tr("Строка %1: %2", line, reason) : reason),
      reason_(reason),
      line_(line) {}

std::string OpenTextFile(std::ifstream& is, const std::string& path, const std::string& kind) {
  is.open(path, std::ios::binary);
  if (!is) {
    // Saved before Tr runs, as later calls may overwrite errno.
    const int err = errno;
    return Tr("не удалось открыть файл%1 «%2»: %3", Tr(kind.c_str()), path, std::strerror(err));
  }
  // On Linux a directory can open for reading without an error, so this check turns it away.
  struct stat st{};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Tr("«%1» — это папка, а не файл%2", path, Tr(kind.c_str()));
  return {};
}

std::string TextFileErrorMessage(const std::string& path, const std::string& kind, const ELineError& e) {
  if (e.Line()) return Tr("Ошибка в файле%1 «%2», строка %3: %4", Tr(kind.c_str()), path, e.Line(), e.Reason());
  return Tr("Ошибка в файле%1 «%2»: %3", Tr(kind.c_str()), path, e.Reason());
}

}  // namespace kestrova
