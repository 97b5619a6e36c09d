// The arguments of "kestrova-cli measure".
#include <cmath>

#include "fuzz_cli.h"

namespace {

using namespace kestrova;
using cli::TMeasureOptions;
using fuzz::Require;

// An end equal to the start passes. The finite checks are needed for infinity, which would meet
// the >= comparisons.
void Check(const TMeasureOptions& o) {
  Require(std::isfinite(o.FromUs) && o.FromUs >= 0, "--from not a time");
  Require(!o.ToUs || (std::isfinite(*o.ToUs) && *o.ToUs >= o.FromUs), "--to not a time after --from");
}

// Number gives text that reads back to the same double, so Same can compare the times with == and
// needs no tolerance. An unset --to is left out to stay unset.
std::vector<std::string> Plain(const TMeasureOptions& o) {
  std::vector<std::string> a{o.Trace, "--from", fuzz::Number(o.FromUs)};
  if (o.ToUs) a.insert(a.end(), {"--to", fuzz::Number(*o.ToUs)});
  if (o.Json) a.push_back("--json");
  fuzz::AddLines(a, o.Lines);
  return a;
}

bool Same(const TMeasureOptions& a, const TMeasureOptions& b) {
  return a.Trace == b.Trace && a.FromUs == b.FromUs && a.ToUs == b.ToUs && a.Json == b.Json && a.Lines == b.Lines;
}

void FuzzOne(std::string_view input) { fuzz::FuzzCliParser(input, cli::ParseMeasureOptions, Check, Plain, Same); }

}  // namespace

KESTROVA_FUZZ_ENTRY
