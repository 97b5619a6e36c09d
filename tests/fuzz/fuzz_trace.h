#pragma once
// The properties every trace a reader accepts must have: the writers take
// it, CSV gives the same records back, VCD gives them back rounded to the
// file's timescale (stamps rising strictly), and a second VCD round trip
// changes nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "acquisition/trace_file.h"
#include "fuzz_target.h"
#include "platform/numeric.h"

namespace kestrova::fuzz {

inline std::string RecordText(const TTrace& t, size_t i) {
  if (i >= t.size()) return "(none)";
  std::ostringstream os;
  os.precision(17);
  os << "#" << i << " (" << t[i].Time << " us, " << t[i].State << ")";
  return os.str();
}

// Why a and b differ, or empty.
inline std::string TraceDifference(const TTrace& a, const TTrace& b) {
  if (a == b) return {};
  if (a.size() != b.size()) return std::to_string(a.size()) + " records against " + std::to_string(b.size());
  size_t i = 0;
  while (a[i].Time == b[i].Time && a[i].State == b[i].State) ++i;
  return RecordText(a, i) + " against " + RecordText(b, i);
}

inline TTrace ReadBack(const std::string& text, TTraceFormat format, const char* what) {
  std::istringstream is(text);
  try {
    return ReadTrace(is, format);
  } catch (const ETraceFileError& e) {
    throw EBroken(std::string(what) + " does not read back: " + e.what());
  }
}

template <class Writer>
std::string Written(const TTrace& trace, Writer write, const char* what) {
  std::ostringstream os;
  try {
    write(trace, os);
  } catch (const ETraceFileError& e) {
    throw EBroken(std::string(what) + " refuses a trace that was read: " + e.what());
  }
  return os.str();
}

// Length of one stamp of a VCD as stamp * mul * 10^exp10 µs.
struct TStamp {
  int mul = 0;
  int exp10 = 0;
};

inline TStamp TimescaleOf(const std::string& vcd) {
  const size_t at = vcd.find("$timescale");
  Require(at != std::string::npos, "the VCD writer names no timescale");
  std::istringstream is(vcd.substr(at + 10, 64));
  std::string text, word;
  while (is >> word && word != "$end") text += word;
  static const struct { const char* unit; int exp10; } kUnits[] = {
      {"s", 6}, {"ms", 3}, {"us", 0}, {"ns", -3}, {"ps", -6}, {"fs", -9}};
  const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  const std::string number = text.substr(0, digits), unit = text.substr(digits);
  TStamp s;
  s.mul = number == "1" ? 1 : number == "10" ? 10 : number == "100" ? 100 : 0;
  bool known = false;
  for (const auto& u : kUnits)
    if (unit == u.unit) {
      s.exp10 = u.exp10;
      known = true;
    }
  Require(s.mul != 0 && known, "the VCD writer's timescale is not one the format has: " + text);
  return s;
}

inline Extended Pow10(int n) {
  Extended p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The trace as a VCD of that timescale holds it: each time rounded to the
// nearest stamp (halves to even), a stamp that would not rise moved to the
// next one, and the stamp read back as a time.
inline TTrace RoundedToStamps(const TTrace& t, TStamp s) {
  const Extended per_us = s.exp10 <= 0 ? Pow10(-s.exp10) / s.mul : 1 / (Pow10(s.exp10) * s.mul);
  TTrace out;
  Extended prev = -1;
  for (size_t i = 0; i < t.size(); ++i) {
    Extended stamp = std::nearbyint(static_cast<Extended>(t[i].Time) * per_us);
    if (stamp <= prev) stamp = prev + 1;
    prev = stamp;
    const Extended scaled = stamp * s.mul;
    const Extended us = s.exp10 >= 0 ? scaled * Pow10(s.exp10) : scaled / Pow10(-s.exp10);
    out.Append({static_cast<double>(us), t[i].State});
  }
  return out;
}

// Times equal but for the last bit: a reader may divide in either
// precision.
inline bool SameToTheUlp(const TTrace& a, const TTrace& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].State != b[i].State) return false;
    const double x = a[i].Time, y = b[i].Time;
    if (x != y && std::nextafter(x, y) != y) return false;
  }
  return true;
}

inline void CheckTraceRoundTrips(const TTrace& trace) {
  Require(!trace.empty(), "a trace read without error has no records");

  const TTrace csv = ReadBack(Written(trace, WriteCsv, "the CSV writer"), TTraceFormat::Csv, "our CSV");
  Require(csv == trace, "CSV round trip changes the trace: " + TraceDifference(csv, trace));

  TTrace first;
  first.Append({0, 0});
  const TTrace rounded = RoundedToStamps(trace, TimescaleOf(Written(first, WriteVcd, "the VCD writer")));
  std::string vcd_text;
  try {
    std::ostringstream os;
    WriteVcd(trace, os);
    vcd_text = os.str();
  } catch (const ETraceFileError& e) {
    // Only where its rising stamps would pass the limit.
    Require(rounded.back().Time > kTraceFileMaxTimeUs, std::string("the VCD writer refuses a trace that was read: ") + e.what());
    return;
  }
  const TTrace vcd = ReadBack(vcd_text, TTraceFormat::Vcd, "our VCD");
  Require(SameToTheUlp(vcd, rounded),
          "VCD round trip is not the trace rounded to the timescale: " + TraceDifference(vcd, rounded));

  const TTrace again = ReadBack(Written(vcd, WriteVcd, "the VCD writer"), TTraceFormat::Vcd, "our VCD");
  Require(again == vcd, "a second VCD round trip changes the trace: " + TraceDifference(again, vcd));
}

}  // namespace kestrova::fuzz

namespace kestrova::fuzz {

// A trace reader as opening a file with that extension runs it: any bytes
// either fail with a line error or give a trace with the properties above.
// A VCD whose signals are not named after the lines is read again with its
// first four one-bit signals, as the window's choice offers them.
inline void FuzzTraceReader(std::string_view input, TTraceFormat extension) {
  const std::string text(input);
  TTrace trace;
  try {
    std::istringstream is(text);
    trace = ReadTrace(is, TTraceFormat::Auto, extension);
  } catch (const ETraceFileError&) {
    TTraceSignals signals;
    try {
      std::istringstream is(text);
      signals = ListTraceSignals(is, extension);
    } catch (const ETraceFileError&) {
      return;
    }
    if (!signals.IsVcd || signals.NamesMatch || signals.OneBit.empty()) return;
    TVcdLineChoice lines;
    for (size_t k = 0; k < lines.size() && k < signals.OneBit.size(); ++k) lines[k] = signals.OneBit[k];
    try {
      std::istringstream is(text);
      trace = ReadTrace(is, TTraceFormat::Auto, extension, kTraceFileMaxRecords, lines);
    } catch (const ETraceFileError&) {
      return;
    }
  }
  CheckTraceRoundTrips(trace);
}

}  // namespace kestrova::fuzz
