#pragma once
// Command-line parsers of the sub-commands. The input is the argument list
// after the sub-command, one argument a line. Any list either is refused as
// a usage error or gives options that hold together and that the plainest
// argument list for them (Plain) gives back unchanged.
//
// A new sub-command gets its own fuzz_cli_<command>.cpp: FuzzCliParser
// with its parser, a check of its options, Plain and equality, and a seed
// folder corpus/cli_<command> with its README examples, one argument a line.
// A new option goes into its command's Plain and equality, or the fuzzer
// soon reports that the plain arguments give other options.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fuzz_target.h"

namespace kestrova::fuzz {

template <class Parse>
auto ParseOrRefuse(Parse parse, const std::vector<std::string>& args) -> std::optional<decltype(parse(args))> {
  try {
    return parse(args);
  } catch (const cli::EUsageError&) {
    return std::nullopt;
  }
}

inline std::string Joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += "«" + a + "» ";
  return out;
}

// --lines in its plainest form, where the options have it.
inline void AddLines(std::vector<std::string>& args, const std::optional<TVcdLineChoice>& lines) {
  if (!lines) return;
  std::string text;
  for (size_t k = 0; k < lines->size(); ++k) text += (k ? "," : "") + ((*lines)[k].empty() ? "-" : (*lines)[k]);
  args.insert(args.end(), {"--lines", text});
}

// The shortest text that reads back to the same double.
inline std::string Number(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class Parse, class Check, class Plain, class Same>
void FuzzCliParser(std::string_view input, Parse parse, Check check, Plain plain, Same same) {
  const auto options = ParseOrRefuse(parse, SplitArgs(input));
  if (!options) return;
  check(*options);
  const std::vector<std::string> args = plain(*options);
  const auto again = ParseOrRefuse(parse, args);
  Require(again.has_value(), "the plain arguments are refused: " + Joined(args));
  Require(same(*again, *options), "the plain arguments give other options: " + Joined(args));
}

}  // namespace kestrova::fuzz
