/*
 * Turns option text into numbers and fills the span options shared by the commands that read a
 * trace. ReadSpanOption runs once for each argument the reader has stepped to; CheckSpanOptions
 * runs after the last one, because --from and --to may come in either order. Bad input leaves as
 * EUsageError.
 */
#include "cli/cli_args.h"

#include <charconv>
#include <cmath>

#include "cli/cli_lines.h"
#include "platform/i18n.h"

namespace kestrova::cli {

int64_t ParseInteger(const std::string& text, const std::string& option, int64_t lo, int64_t hi) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character it can't use, so "12x" ends short of end and is
  // refused. Overflow shows up in ec.
  if (text.empty() || r.ec != std::errc() || r.ptr != end || v < lo || v > hi)
    throw EUsageError(Tr("%1: нужно целое число от %2 до %3, а не «%4»", option, lo, hi, text));
  return v;
}

double ParseDecimal(const std::string& text, const std::string& option) {
  std::string t = text;
  // Only the first comma becomes a point: "1,5" reads as 1.5, while "1,2,3" becomes "1.2,3" and
  // fails the full-length test below.
  if (const size_t comma = t.find(','); comma != std::string::npos) t[comma] = '.';
  double v = 0;
  const char* end = t.data() + t.size();
  const auto r = std::from_chars(t.data(), end, v, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", hence the finiteness test.
  if (t.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
    throw EUsageError(Tr("%1: нужно десятичное число, а не «%2»", option, text));
  return v;
}

double NonNegativeTime(TArgReader& r, const char* option) {
  const double v = ParseDecimal(r.Value(), option);
  if (v < 0) throw EUsageError(std::string(option) + ": " + Tr("время не бывает отрицательным"));
  return v;
}

bool ReadSpanOption(TArgReader& r, TSpanOptions& o) {
  if (r.Positional()) {
    // Unknown throws, so a second file name never replaces the first.
    if (!o.Trace.empty()) r.Unknown();
    o.Trace = r.Name();
  } else if (r.Is("--from")) {
    o.FromUs = NonNegativeTime(r, "--from");
  } else if (r.Is("--to")) {
    o.ToUs = NonNegativeTime(r, "--to");
  } else if (r.Is("--json")) {
    r.NoValue();
    o.Json = true;
  } else if (r.Is("--lines")) {
    o.Lines = ParseLinesOption(r.Value());
  } else {
    return false;
  }
  return true;
}

void CheckSpanOptions(const TSpanOptions& o) {
  if (o.Trace.empty()) throw EUsageError(Tr("не указан файл трассы (.vcd или .csv)"));
  if (o.ToUs && o.FromUs > *o.ToUs) throw EUsageError(Tr("--from больше, чем --to"));
}

std::string JsonNumber(double v) {
  // The shortest form of a double takes at most 24 characters, so the buffer can't run out.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace kestrova::cli
