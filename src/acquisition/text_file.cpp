#include "acquisition/text_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace kestrova {

ELineError::ELineError(const std::string& reason, size_t line)
    : std::runtime_error(line ? "Строка " + std::to_string(line) + ": " + reason : reason),
      reason_(reason),
      line_(line) {}

std::string OpenTextFile(std::ifstream& is, const std::string& path, const std::string& kind) {
  is.open(path, std::ios::binary);
  if (!is) {
    const int err = errno;
    return "не удалось открыть файл" + kind + " «" + path + "»: " + std::strerror(err);
  }
  struct stat st{};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "«" + path + "» — это папка, а не файл" + kind;
  return {};
}

std::string TextFileErrorMessage(const std::string& path, const std::string& kind, const ELineError& e) {
  std::string msg = "Ошибка в файле" + kind + " «" + path + "»";
  if (e.Line()) msg += ", строка " + std::to_string(e.Line());
  return msg + ": " + e.Reason();
}

}  // namespace kestrova
