#pragma once
// What every fuzz target shares. A target checks properties of a reader,
// not only that it survives: a property that fails is an EBroken. Under
// libFuzzer it aborts, so the fuzzer keeps the input as a crash; replayed
// by the corpus test it comes back as an exception that names the input.
//
// A target defines `void FuzzOne(std::string_view input)` in an anonymous
// namespace and ends with KESTROVA_FUZZ_ENTRY.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::fuzz {

class EBroken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void Require(bool ok, const std::string& what) {
  if (!ok) throw EBroken(what);
}

// Set by the corpus test.
inline bool& Replaying() {
  static bool replaying = false;
  return replaying;
}

inline int Run(void (*body)(std::string_view), const uint8_t* data, size_t size) {
  try {
    body(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EBroken& e) {
    if (Replaying()) throw;
    std::fprintf(stderr, "fuzz: property broken: %s\n", e.what());
    std::abort();
  }
  return 0;
}

// The input as command-line arguments: one a line.
inline std::vector<std::string> SplitArgs(std::string_view input) {
  std::vector<std::string> args;
  if (input.empty()) return args;
  size_t start = 0;
  for (;;) {
    const size_t nl = input.find('\n', start);
    args.emplace_back(input.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos || nl + 1 == input.size()) break;
    start = nl + 1;
  }
  return args;
}

}  // namespace kestrova::fuzz

#define KESTROVA_FUZZ_ENTRY                                                   \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    return kestrova::fuzz::Run(FuzzOne, data, size);                          \
  }
