// The decoders' options: their names, kinds and defaults, and the reading of
// NAME:KEY=VALUE,... into a configuration with every option filled in.
#include <charconv>
#include <cmath>

#include "acquisition/decoders/decoder.h"
#include "acquisition/decoders/decoder_internal.h"
#include "acquisition/edge_index.h"
#include "platform/ascii_text.h"
#include "platform/i18n.h"

namespace kestrova {
namespace {

// The kind selects the check in Normalize; the two line kinds also take part in ParseDecoder's
// test for a line used twice.
enum class TKind { Line, OptionalLine, Choice, Integer, Baud };

// Which fields count depends on the kind: Choices serves only Choice, Lo and Hi only Integer. A
// default goes through Normalize like typed text, so it must be valid for its own kind.
struct TOptionDef {
  const char* Key;
  TKind Kind;
  const char* Default;  // nullptr: required (or, for an optional line, none)
  const char* Choices;  // "none|even|odd"
  int Lo = 0, Hi = 0;   // range of an integer
  // Marks choices that are numbers, such as "1.5" stop bits. They are still matched as text, so
  // "1.0" is refused.
  bool NumericChoice = false;
};

// The order of Options matters: ParseDecoder fills the configuration in this order, and Text
// writes it out the same way.
struct TDecoderDef {
  const char* Name;
  std::vector<TOptionDef> Options;
};

const std::vector<TDecoderDef>& DecoderDefs() {
  // Built once on the first call and kept, so references into the table stay valid. A new entry
  // here is at once parsed and listed by name, but Decode needs a branch of its own for it.
  static const std::vector<TDecoderDef> defs = {
      {"uart",
       {{"line", TKind::Line, nullptr, nullptr},
        {"baud", TKind::Baud, "auto", nullptr},
        {"bits", TKind::Integer, "8", nullptr, 5, 9},
        {"parity", TKind::Choice, "none", "none|even|odd"},
        {"stop", TKind::Choice, "1", "1|1.5|2", 0, 0, true},
        {"idle", TKind::Choice, "low", "low|high"}}},
      {"i2c",
       {{"scl", TKind::Line, nullptr, nullptr},
        {"sda", TKind::Line, nullptr, nullptr},
        {"idle", TKind::Choice, "high", "high|low"}}},
      {"spi",
       {{"clk", TKind::Line, nullptr, nullptr},
        {"mosi", TKind::Line, nullptr, nullptr},
        {"miso", TKind::OptionalLine, nullptr, nullptr},
        {"cs", TKind::OptionalLine, nullptr, nullptr},
        {"cs_active", TKind::Choice, "low", "low|high"},
        {"mode", TKind::Integer, "0", nullptr, 0, 3},
        {"order", TKind::Choice, "msb", "msb|lsb"},
        {"bits", TKind::Integer, "8", nullptr, 1, 32}}},
      {"nec", {{"line", TKind::Line, nullptr, nullptr}, {"idle", TKind::Choice, "low", "low|high"}}},
  };
  return defs;
}

// The whole text as a decimal number.
bool ParseNumber(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  // The end test refuses trailing text such as "9600x". from_chars skips no leading blanks and
  // takes no plus sign, so those fail too.
  return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

bool InChoices(const std::string& v, const char* choices) {
  std::string_view rest(choices);
  for (;;) {
    const size_t bar = rest.find('|');
    // Whole entries are compared, so "od" does not match "odd". For the last entry bar is npos and
    // substr takes all that remains.
    if (rest.substr(0, bar) == v) return true;
    if (bar == std::string_view::npos) return false;
    rest.remove_prefix(bar + 1);
  }
}

// The value in its written form, or nothing when it is not one of the kind.
bool Normalize(const TOptionDef& o, const std::string& raw, TDecoderOption& out) {
  // Only the key and the number mark are set up front; when false is returned, Value has not been
  // written.
  out.Key = o.Key;
  out.Number = false;
  switch (o.Kind) {
    case TKind::Line:
    case TKind::OptionalLine: {
      // Folding the case gives each line a single spelling, which LineIndex and the duplicate test
      // in ParseDecoder compare exactly.
      const std::string up = AsciiUpper(raw);
      for (const char* n : kLineNames)
        if (up == n) {
          out.Value = up;
          return true;
        }
      return false;
    }
    case TKind::Choice: {
      const std::string low = AsciiLower(raw);
      if (!InChoices(low, o.Choices)) return false;
      out.Value = low;
      out.Number = o.NumericChoice;
      return true;
    }
    case TKind::Integer: {
      int v = 0;
      const char* end = raw.data() + raw.size();
      const auto r = std::from_chars(raw.data(), end, v);
      // Both ends of the range are allowed: UART bits accept 5 and 9 but refuse 10. Writing the
      // number back below also turns "08" into "8".
      if (raw.empty() || r.ec != std::errc() || r.ptr != end || v < o.Lo || v > o.Hi) return false;
      out.Value = std::to_string(v);
      out.Number = true;
      return true;
    }
    case TKind::Baud: {
      if (AsciiLower(raw) == "auto") {
        out.Value = "auto";
        return true;
      }
      double v = 0;
      // The negated comparison also catches NaN, which from_chars can read from "nan"; the upper
      // limit catches infinity.
      if (!ParseNumber(raw, v) || !(v > 0) || v > 1e7) return false;
      out.Value = decode::NumberText(v);
      out.Number = true;
      return true;
    }
  }
  return false;
}

// The comparison is exact, so the name must already be in lower case, as ParseDecoder makes it.
// The reference points into the static table and stays valid.
const TDecoderDef& FindDecoderDef(const std::string& name) {
  for (const auto& s : DecoderDefs())
    if (name == s.Name) return s;
  throw EDecoderError(Tr("неизвестный декодер «%1» (есть uart, i2c, spi, nec)", name));
}

}  // namespace

namespace decode {

std::string NumberText(double v) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room. to_chars writes no terminator, hence the length taken from r.ptr.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

int LineIndex(const std::string& name) {
  // Upper-case names are expected, as Normalize stores them. An empty name matches nothing, which
  // is how Decode recognises an omitted line.
  for (int k = 0; k < kLineCount; ++k)
    if (name == kLineNames[k]) return k;
  return -1;
}

}  // namespace decode

const std::vector<std::string>& DecoderNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& s : DecoderDefs()) v.push_back(s.Name);
    return v;
  }();
  return names;
}

const std::string& TDecoderConfig::Get(std::string_view key) const {
  // Static because a reference is returned. An unknown key therefore looks the same as an optional
  // line left out.
  static const std::string none;
  for (const auto& o : Options)
    if (o.Key == key) return o.Value;
  return none;
}

std::string TDecoderConfig::Text() const {
  std::string s = Name;
  char sep = ':';
  for (const auto& o : Options) {
    // An omitted line must not be written as "cs=", since ParseDecoder would refuse the empty
    // value.
    if (o.Value.empty()) continue;
    s += sep;
    s += o.Key + "=" + o.Value;
    sep = ',';
  }
  return s;
}

TDecoderConfig ParseDecoder(std::string_view text) {
  const size_t colon = text.find(':');
  TDecoderConfig c;
  // Without a colon substr takes the whole text, so a bare "i2c" is a known name and fails only
  // later, for want of scl.
  c.Name = AsciiLower(std::string(text.substr(0, colon)));
  const TDecoderDef& def = FindDecoderDef(c.Name);
  std::vector<std::string> given(def.Options.size());
  // Tells an option given as empty from one not given: "baud=" is checked as an empty value and
  // refused, while no baud at all takes the default.
  std::vector<bool> seen(def.Options.size());
  if (colon != std::string_view::npos) {
    std::string_view rest = text.substr(colon + 1);
    for (;;) {
      const size_t comma = rest.find(',');
      const std::string item(rest.substr(0, comma));
      const size_t eq = item.find('=');
      // An empty item ends here too, so "uart:" and a trailing comma are both errors.
      if (eq == std::string::npos)
        throw EDecoderError(Tr("декодер %1: «%2» не вида КЛЮЧ=ЗНАЧЕНИЕ", c.Name, item));
      const std::string key = AsciiLower(item.substr(0, eq));
      size_t k = 0;
      while (k < def.Options.size() && key != def.Options[k].Key) ++k;
      if (k == def.Options.size())
        throw EDecoderError(Tr("декодер %1: неизвестный параметр «%2»", c.Name, key));
      if (seen[k]) throw EDecoderError(Tr("декодер %1: параметр %2 задан дважды", c.Name, key));
      seen[k] = true;
      // Only the first equals sign splits the item; a further one stays in the value.
      given[k] = item.substr(eq + 1);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  // Walks the table, not the typed text, so the configuration has the same order however the user
  // arranged the keys.
  for (size_t k = 0; k < def.Options.size(); ++k) {
    const TOptionDef& o = def.Options[k];
    TDecoderOption v;
    if (!seen[k] && !o.Default) {
      if (o.Kind == TKind::Line) throw EDecoderError(Tr("декодер %1: не задан параметр %2", c.Name, o.Key));
      v.Key = o.Key;  // an optional line left out
    } else if (!Normalize(o, seen[k] ? given[k] : o.Default, v)) {
      throw EDecoderError(Tr("декодер %1: недопустимое значение %2=«%3»", c.Name, o.Key, given[k]));
    }
    // Refuses one line in two roles, as in "spi:clk=CTS,mosi=CTS". Empty values are passed over so
    // that two omitted lines do not clash, and v is appended only afterwards so that it never
    // meets itself.
    if (o.Kind == TKind::Line || o.Kind == TKind::OptionalLine)
      for (const auto& earlier : c.Options)
        if (!v.Value.empty() && earlier.Value == v.Value && decode::LineIndex(earlier.Value) >= 0)
          throw EDecoderError(
              Tr("декодер %1: линия %2 задана и для %3, и для %4", c.Name, v.Value, earlier.Key, o.Key));
    c.Options.push_back(std::move(v));
  }
  return c;
}

}  // namespace kestrova
