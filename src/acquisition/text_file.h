#pragma once
// Text files read line by line (trace files, waveform files): their errors
// name the line at fault, and reading one from disk names the file too.
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kestrova {

// what() is for the user (Russian, no closing full stop) and names the line
// at fault where there is one; Reason() is the same without the line.
class ELineError : public std::runtime_error {
 public:
  ELineError(const std::string& reason, size_t line);
  ELineError(const std::string& message, const std::string& reason, size_t line)
      : std::runtime_error(message), reason_(reason), line_(line) {}
  const std::string& Reason() const { return reason_; }
  size_t Line() const { return line_; }  // 0 when no line is at fault

 private:
  std::string reason_;
  size_t line_;
};

// Opens `path` for reading; empty when it opened, else why not. `kind`
// follows the word "файл" in the messages: "" for a trace file, " формы
// сигналов" for a waveform file.
std::string OpenTextFile(std::ifstream& is, const std::string& path, const std::string& kind);
// The error of a parse of that file, with the file's name before the line.
std::string TextFileErrorMessage(const std::string& path, const std::string& kind, const ELineError& e);

// parse(std::istream&) on the file at `path`; its errors, and the file's
// own, come as E (an ELineError) naming the file.
template <class E, class Parse>
auto ReadTextFile(const std::string& path, const std::string& kind, Parse parse) {
  std::ifstream is;
  if (const std::string why = OpenTextFile(is, path, kind); !why.empty()) throw E(why, 0);
  try {
    return parse(is);
  } catch (const E& e) {
    throw E(TextFileErrorMessage(path, kind, e), e.Reason(), e.Line());
  }
}

}  // namespace kestrova
