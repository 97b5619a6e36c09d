// The waveform file reader: a file that reads gives a waveform the simulated
// UART can play (times rising within the limit, only line bits, loops of
// one output onto one line), and the waveform written out in the plainest
// form reads back the same.
#include <charconv>
#include <cstdio>
#include <sstream>

#include "acquisition/waveform_file.h"
#include "fuzz_target.h"

namespace {

using namespace kestrova;
using fuzz::Require;

// For text that Plain made, so a refusal is a broken property and becomes an EBroken. FuzzOne
// parses the raw input itself, because there a refusal is an allowed outcome.
TWaveform Parse(const std::string& text, const char* what) {
  std::istringstream is(text);
  try {
    return ParseWaveform(is);
  } catch (const EWaveformError& e) {
    throw fuzz::EBroken(std::string(what) + " does not read: " + e.what());
  }
}

std::string Hex(unsigned v) {
  // Room for "0x", five hex digits and the terminator. Byte values such as 0x10 take four
  // characters.
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

std::string Plain(const TWaveform& w) {
  std::string out = "cost_ns " + std::to_string(w.CostNs) + "\npump_ns " + std::to_string(w.PumpNs) + "\n";
  // Written only when set, so that a missing rate is still missing after the second parse and Same
  // sees no difference.
  if (w.TscPerUs) out += "tsc " + std::to_string(*w.TscPerUs) + "\n";
  // Anything but 0x02 is written as DTR, which is right only because FuzzOne has already limited
  // Output to 0x01 and 0x02.
  for (const auto& l : w.Loops) out += std::string("loop ") + (l.Output == 0x02 ? "RTS " : "DTR ") + Hex(l.Input) + "\n";
  for (const auto& c : w.Changes) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as exactly the same
    // value, so Same can compare times without a tolerance. It writes no terminator, hence the
    // append up to r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, c.TimeUs);
    out.append(buf, r.ptr).append(" ").append(Hex(c.Levels)).append("\n");
  }
  return out;
}

bool Same(const TWaveform& a, const TWaveform& b) {
  if (a.CostNs != b.CostNs || a.PumpNs != b.PumpNs || a.TscPerUs != b.TscPerUs) return false;
  if (a.Changes.size() != b.Changes.size() || a.Loops.size() != b.Loops.size()) return false;
  for (size_t i = 0; i < a.Changes.size(); ++i)
    if (a.Changes[i].TimeUs != b.Changes[i].TimeUs || a.Changes[i].Levels != b.Changes[i].Levels) return false;
  for (size_t i = 0; i < a.Loops.size(); ++i)
    if (a.Loops[i].Output != b.Loops[i].Output || a.Loops[i].Input != b.Loops[i].Input) return false;
  return true;
}

void FuzzOne(std::string_view input) {
  TWaveform w;
  try {
    std::istringstream is{std::string(input)};
    w = ParseWaveform(is);
  } catch (const EWaveformError&) {
    return;
  }
  Require(w.CostNs >= 1 && w.CostNs <= 1000000000, "access cost out of range");
  Require(w.PumpNs <= 1000000000, "pump time out of range");
  Require(!w.TscPerUs || (*w.TscPerUs >= 1 && *w.TscPerUs <= 1000000), "counter rate out of range");
  for (const auto& l : w.Loops) {
    Require(l.Output == 0x01 || l.Output == 0x02, "a loop from something other than RTS or DTR");
    // Clearing the lowest set bit must leave nothing: 0x10 & 0x0F is 0 and passes, while 0x30 &
    // 0x2F is 0x20, two lines, and fails.
    Require((l.Input & 0x0F) == 0 && l.Input != 0 && (l.Input & (l.Input - 1)) == 0, "a loop onto not one line");
  }
  Require(w.LevelsAt(-1) == 0, "lines active before the file sets them");
  // Below the smallest time allowed, so a first change at 0 still counts as rising. Equal times
  // fail, which leaves LevelsAt one answer for each change.
  double prev = -1;
  for (const auto& c : w.Changes) {
    Require(c.TimeUs >= 0 && c.TimeUs <= kWaveformMaxTimeUs, "a time outside 0.." + std::to_string(kWaveformMaxTimeUs));
    Require(c.TimeUs > prev, "times that do not rise");
    Require((c.Levels & 0x0F) == 0, "levels beyond the four lines");
    Require(w.LevelsAt(c.TimeUs) == c.Levels, "LevelsAt differs from the change at its own time");
    prev = c.TimeUs;
  }
  const std::string plain = Plain(w);
  Require(Same(Parse(plain, "the plain form"), w), "the plain form reads otherwise:\n" + plain);
}

}  // namespace

KESTROVA_FUZZ_ENTRY
