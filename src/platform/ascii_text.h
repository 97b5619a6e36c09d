#pragma once
// Letter case and file-name extensions of ASCII names (options, line names,
// units, extensions); other bytes pass unchanged.
#include <cctype>
#include <string>

namespace kestrova {

inline std::string AsciiLower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

inline std::string AsciiUpper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The extension after the last dot of the last path element, with its dot,
// in lower case; empty when there is none.
inline std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return AsciiLower(path.substr(dot));
}

}  // namespace kestrova
