#include "acquisition/trace_file.h"

#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/i18n.h"
#include "platform/numeric.h"
#include "platform/write_protection.h"

namespace kestrova {

namespace {

[[noreturn]] void Fail(size_t line, const std::string& reason) { throw ETraceFileError(reason, line); }

// `text` with %1, %2, ... replaced by the arguments.
std::string Format(const char* text, std::initializer_list<std::string> args) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && static_cast<size_t>(p[1] - '1') < args.size()) {
      out += *(args.begin() + (p[1] - '1'));
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Keeps junk short when a message quotes it.
std::string Quote(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (out.size() >= 40) { out += "…"; break; }
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return "«" + out + "»";
}

void Append(TTrace& trace, size_t limit, double time, double state, size_t line) {
  if (trace.size() >= limit) Fail(line, "слишком много записей (больше " + std::to_string(limit) + ")");
  try {
    trace.Append({time, state});
  } catch (const std::bad_alloc&) {
    Fail(line, "не хватает памяти для записей");
  }
}

// The record checks both writers make, so that what they write reads back.
void CheckWritable(const TTrace& trace) {
  if (trace.empty()) throw ETraceFileError("нет записей для сохранения", 0);
  double prev = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    const double t = trace[i].Time;
    const double s = trace[i].State;
    const std::string at = "запись " + std::to_string(i) + ": ";
    if (!std::isfinite(t) || t < 0 || t > kTraceFileMaxTimeUs)
      throw ETraceFileError(at + "время вне допустимых пределов", 0);
    if (i > 0 && t < prev) throw ETraceFileError(at + "время меньше, чем у предыдущей записи", 0);
    if (!(s >= 0 && s <= 255 && s == std::floor(s))) throw ETraceFileError(at + "состояние не байт 0..255", 0);
    prev = t;
  }
}

std::string ToChars(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string ToChars(uint64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Reads bytes with a line count; lines end at '\n' (a '\r' before it is
// dropped by the callers that care).
class TReader {
 public:
  TReader(std::istream& is, size_t line) : sb_(is.rdbuf()), line_(line) {}
  int Peek() { return sb_ ? sb_->sgetc() : EOF; }
  int Get() {
    if (!sb_) return EOF;
    int c = sb_->sbumpc();
    if (c == '\n') ++line_;
    return c;
  }
  size_t Line() const { return line_; }

 private:
  std::streambuf* sb_;
  size_t line_;
};

// ---------------------------------------------------------------- VCD

constexpr const char* kVcdLineNames[4] = {"CTS", "DSR", "RI", "DCD"};
constexpr uint8_t kVcdLineBits[4] = {kLineCTS, kLineDSR, kLineRI, kLineDCD};

class TVcdTokens {
 public:
  TVcdTokens(std::istream& is, size_t line) : in_(is, line), line_(line) {}
  // False at the end of the input.
  bool Next(std::string& tok) {
    tok.clear();
    int c;
    while ((c = in_.Peek()) != EOF && std::isspace(static_cast<unsigned char>(c))) in_.Get();
    if (c == EOF) return false;
    line_ = in_.Line();
    while ((c = in_.Peek()) != EOF && !std::isspace(static_cast<unsigned char>(c))) {
      if (tok.size() >= kTraceFileMaxLine) Fail(line_, "слишком длинное слово");
      tok += static_cast<char>(in_.Get());
    }
    return true;
  }
  // Line of the last token.
  size_t Line() const { return line_; }
  size_t EndLine() const { return in_.Line(); }
  // Words up to $end of the keyword that started on `start`.
  std::vector<std::string> UntilEnd(const std::string& keyword, bool keep) {
    std::vector<std::string> words;
    std::string tok;
    const size_t start = line_;
    while (Next(tok)) {
      if (tok == "$end") return words;
      if (keep) {
        if (words.size() >= 16) Fail(line_, "в " + keyword + " слишком много слов");
        words.push_back(tok);
      }
    }
    Fail(start, "файл обрывается: нет $end после " + keyword);
  }

 private:
  TReader in_;
  size_t line_;
};

// Roles of one identifier code (several variables may share a code).
struct TVcdRole {
  uint8_t line_bits = 0;   // CTS..DCD wires
  uint8_t msr_bits = 0;    // MSR [n] one-bit wires
  bool msr_vector = false; // an 8-bit vector MSR
  bool msr_ascending = false;  // declared [0:7]: the leftmost bit of a value is bit 0
};

// Multiplier from stamps to µs: 10^exp10 µs per stamp times `mul`.
struct TTimescale {
  int mul = 1;
  int exp10 = 0;  // of the unit in µs: s 6, ms 3, us 0, ns -3, ps -6, fs -9
};

TTimescale ParseTimescale(const std::vector<std::string>& words, size_t line) {
  std::string text;
  for (const auto& w : words) text += w;
  size_t i = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  const std::string num = text.substr(0, i);
  const std::string unit = AsciiLower(text.substr(i));
  TTimescale ts;
  if (num == "1") ts.mul = 1;
  else if (num == "10") ts.mul = 10;
  else if (num == "100") ts.mul = 100;
  else Fail(line, "непонятная единица времени " + Quote(text));
  static const struct { const char* name; int exp10; } kUnits[] = {
      {"s", 6}, {"ms", 3}, {"us", 0}, {"ns", -3}, {"ps", -6}, {"fs", -9}};
  for (const auto& u : kUnits)
    if (unit == u.name) { ts.exp10 = u.exp10; return ts; }
  Fail(line, "непонятная единица времени " + Quote(text));
}

Extended Pow10(int e) {
  Extended r = 1;
  for (int i = 0; i < (e < 0 ? -e : e); ++i) r *= 10;
  return r;
}

double StampToUs(uint64_t stamp, const TTimescale& ts, size_t line) {
  Extended v = static_cast<Extended>(stamp) * ts.mul;
  v = ts.exp10 >= 0 ? v * Pow10(ts.exp10) : v / Pow10(-ts.exp10);
  if (!(v <= static_cast<Extended>(kTraceFileMaxTimeUs)))
    Fail(line, "время #" + ToChars(stamp) + " слишком велико (больше " + ToChars(kTraceFileMaxTimeUs) + " мкс)");
  return static_cast<double>(v);
}

// One value character of a VCD change as a bit; x and z read as 0.
bool VcdBit(char c, bool& bit) {
  switch (c) {
    case '0': case 'x': case 'X': case 'z': case 'Z': bit = false; return true;
    case '1': bit = true; return true;
    default: return false;
  }
}

// The variable's name without a bit select ("MSR [3]" or "MSR[3]"), the
// select itself without spaces, and the select's index or -1.
void SplitReference(const std::vector<std::string>& words, std::string& name, std::string& select, int& index) {
  // words: type size code name [select]
  name = words[3];
  select = words.size() > 4 ? words[4] : std::string();
  const size_t br = name.find('[');
  if (br != std::string::npos) {
    select = name.substr(br);
    name.erase(br);
  }
  index = -1;
  if (select.size() >= 3 && select.front() == '[' && select.back() == ']') {
    const std::string inner = select.substr(1, select.size() - 2);
    int v = 0;
    auto r = std::from_chars(inner.data(), inner.data() + inner.size(), v);
    if (r.ec == std::errc() && r.ptr == inner.data() + inner.size()) index = v;
  }
}

// Whether a select is a range declared ascending, as "[0:7]": a value's
// leftmost bit is then the lowest index.
bool AscendingRange(const std::string& select) {
  int left = 0, right = 0;
  const char* p = select.data();
  const char* end = p + select.size();
  if (select.size() < 5 || *p != '[' || end[-1] != ']') return false;
  auto r = std::from_chars(p + 1, end, left);
  if (r.ec != std::errc() || r.ptr == end || *r.ptr != ':') return false;
  r = std::from_chars(r.ptr + 1, end, right);
  return r.ec == std::errc() && r.ptr == end - 1 && left < right;
}

uint8_t ReverseBits(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (((v >> i) & 1u) << (7 - i)));
  return r;
}

struct TVcdVar {
  std::string code;
  std::string scope;   // enclosing scopes joined by '.', empty at the top
  std::string name;    // without its bit select
  std::string select;  // "[3]" or empty
  int index = -1;      // of the select
  unsigned size = 0;
  size_t line = 0;
  std::string Reference() const { return name + select; }
};

struct TVcdHeader {
  TTimescale timescale{1, 6};  // 1 s when the file names none, as the format says
  std::vector<TVcdVar> vars;
  size_t end_line = 0;  // of $enddefinitions
};

TVcdHeader ReadVcdHeader(TVcdTokens& toks) {
  TVcdHeader h;
  std::vector<std::string> scopes;
  std::string tok;
  bool first = true;
  for (;;) {
    if (!toks.Next(tok)) Fail(toks.EndLine(), "файл обрывается до $enddefinitions");
    if (tok.empty() || tok[0] != '$')
      Fail(toks.Line(), first ? "это не файл VCD: в начале " + Quote(tok)
                              : "в заголовке VCD ожидается ключевое слово, а не " + Quote(tok));
    first = false;
    const size_t line = toks.Line();
    if (tok == "$enddefinitions") {
      toks.UntilEnd(tok, false);
      h.end_line = line;
      return h;
    }
    if (tok == "$timescale") {
      h.timescale = ParseTimescale(toks.UntilEnd(tok, true), line);
    } else if (tok == "$scope") {
      const auto w = toks.UntilEnd(tok, true);
      if (scopes.size() >= 256) Fail(line, Tr("слишком глубокая вложенность $scope"));
      scopes.push_back(w.size() >= 2 ? w[1] : w.empty() ? std::string() : w[0]);
    } else if (tok == "$upscope") {
      toks.UntilEnd(tok, false);
      if (!scopes.empty()) scopes.pop_back();
    } else if (tok == "$var") {
      auto w = toks.UntilEnd(tok, true);
      if (w.size() < 4) Fail(line, "в $var не хватает слов");
      TVcdVar v;
      auto r = std::from_chars(w[1].data(), w[1].data() + w[1].size(), v.size);
      if (r.ec != std::errc() || r.ptr != w[1].data() + w[1].size() || v.size == 0)
        Fail(line, "в $var размер не число: " + Quote(w[1]));
      SplitReference(w, v.name, v.select, v.index);
      v.code = w[2];
      v.line = line;
      for (const auto& s : scopes) v.scope += (v.scope.empty() ? "" : ".") + s;
      if (h.vars.size() >= 100000) Fail(line, "слишком много переменных");
      h.vars.push_back(std::move(v));
    } else {
      toks.UntilEnd(tok, false);  // $date, $version, $comment and others
    }
  }
}

// One-bit variables by the name that picks them: the reference alone or
// after one or more of its scopes ("CTS", "com2.CTS", "top.com2.CTS"), or
// without its bit select; letter case and spaces do not count.
class TVcdNames {
 public:
  explicit TVcdNames(const TVcdHeader& h) : h_(h) {
    for (size_t i = 0; i < h.vars.size(); ++i) {
      const TVcdVar& v = h.vars[i];
      if (v.size != 1) continue;
      by_last_[AsciiUpper(v.Reference())].push_back(i);
      if (!v.select.empty()) by_last_[AsciiUpper(v.name)].push_back(i);
    }
  }

  // The one identifier code a name picks; nullptr when it picks none.
  // Several variables sharing one code are one signal; a name that picks
  // several codes is refused with the scopes it is found in.
  const std::string* Code(const std::string& name) const {
    const std::vector<size_t> found = Find(name);
    if (found.empty()) return nullptr;
    const TVcdVar& first = h_.vars[found.front()];
    for (size_t i : found) {
      const TVcdVar& v = h_.vars[i];
      if (v.code == first.code) continue;
      std::vector<std::string> scopes;
      std::string listed;
      for (size_t j : found) {
        const std::string s = h_.vars[j].scope.empty() ? std::string(Tr("(верхний уровень)")) : h_.vars[j].scope;
        if (std::find(scopes.begin(), scopes.end(), s) != scopes.end()) continue;
        if (scopes.size() == 8) {
          listed += ", …";
          break;
        }
        listed += (scopes.empty() ? "" : ", ") + s;
        scopes.push_back(s);
      }
      Fail(v.line, Format(Tr("сигнал «%1» есть в нескольких областях: %2; нужно имя с областью, например %3"),
                          {name, listed, Qualified(first)}));
    }
    return &first.code;
  }

  // The reference when it picks `v` alone, else the name with all scopes.
  std::string ShortestName(const TVcdVar& v) const {
    for (size_t i : by_last_.at(AsciiUpper(v.Reference())))
      if (h_.vars[i].code != v.code) return Qualified(v);
    return v.Reference();
  }

 private:
  static std::string Qualified(const TVcdVar& v) {
    return v.scope.empty() ? v.Reference() : v.scope + "." + v.Reference();
  }

  // The variables a name picks, in file order.
  std::vector<size_t> Find(std::string name) const {
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    name = AsciiUpper(name);
    const size_t dot = name.rfind('.');
    auto it = by_last_.find(dot == std::string::npos ? name : name.substr(dot + 1));
    std::vector<size_t> found;
    if (it == by_last_.end()) return found;
    for (size_t i : it->second) {
      const TVcdVar& v = h_.vars[i];
      // The scopes the name gives must end the variable's own.
      const std::string scope = "." + AsciiUpper(v.scope);
      const std::string want = dot == std::string::npos ? std::string() : "." + name.substr(0, dot);
      if (scope.size() >= want.size() && scope.compare(scope.size() - want.size(), want.size(), want) == 0 &&
          (found.empty() || found.back() != i))
        found.push_back(i);
    }
    return found;
  }

  const TVcdHeader& h_;
  std::unordered_map<std::string, std::vector<size_t>> by_last_;
};

// What each identifier code stands for: the whole byte when the file has it
// (and no choice of lines is made), else the chosen signals or those named
// CTS, DSR, RI and DCD.
std::unordered_map<std::string, TVcdRole> VcdRoles(const TVcdHeader& h, const std::optional<TVcdLineChoice>& choice,
                                                   bool& byte_mode) {
  std::unordered_map<std::string, TVcdRole> roles;
  const TVcdNames names(h);
  byte_mode = false;
  if (choice) {
    for (int k = 0; k < 4; ++k) {
      const std::string& want = (*choice)[k];
      if (want.empty()) continue;
      const std::string* code = names.Code(want);
      if (!code) Fail(0, Format(Tr("в файле нет однобитного сигнала «%1»"), {want}));
      roles[*code].line_bits |= kVcdLineBits[k];
    }
    return roles;
  }
  uint8_t msr_bits = 0;
  bool msr_vector = false;
  for (const TVcdVar& v : h.vars) {
    if (AsciiUpper(v.name) != "MSR") continue;
    if (v.size == 8) {
      roles[v.code].msr_vector = msr_vector = true;
      roles[v.code].msr_ascending = AscendingRange(v.select);
    } else if (v.size == 1 && v.index >= 0 && v.index <= 7) {
      roles[v.code].msr_bits |= static_cast<uint8_t>(1u << v.index);
      msr_bits |= static_cast<uint8_t>(1u << v.index);
    }
  }
  byte_mode = msr_vector || msr_bits == 0xFF;
  if (byte_mode) return roles;
  roles.clear();
  for (int k = 0; k < 4; ++k)
    if (const std::string* code = names.Code(kVcdLineNames[k])) roles[*code].line_bits |= kVcdLineBits[k];
  if (roles.empty()) Fail(h.end_line, "в файле нет сигналов CTS, DSR, RI, DCD");
  return roles;
}

TTrace ReadVcd(std::istream& is, size_t start_line, size_t limit, const std::optional<TVcdLineChoice>& choice) {
  TVcdTokens toks(is, start_line);
  const TVcdHeader header = ReadVcdHeader(toks);
  const TTimescale timescale = header.timescale;
  bool byte_mode = false;
  const std::unordered_map<std::string, TVcdRole> roles = VcdRoles(header, choice, byte_mode);
  std::string tok;

  // Body.
  TTrace trace;
  uint8_t state = 0;
  bool have_stamp = false;
  uint64_t stamp = 0;
  double stamp_us = 0;
  size_t stamp_line = 0;
  bool assigned = false;  // a tracked variable got a value at this stamp

  auto assign = [&](const TVcdRole& r, uint8_t byte_value, bool bit) {
    uint8_t s = state;
    // The value's bits counted from its right end are the declared indices
    // from the right one on: 0 up for [7:0], 7 down for [0:7].
    if (r.msr_vector) s = r.msr_ascending ? ReverseBits(byte_value) : byte_value;
    if (r.msr_bits) s = static_cast<uint8_t>(bit ? (s | r.msr_bits) : (s & ~r.msr_bits));
    if (r.line_bits) s = static_cast<uint8_t>(bit ? (s | r.line_bits) : (s & ~r.line_bits));
    state = s;
    assigned = true;
  };
  // Records of one stamp, once all its changes are in.
  auto close_stamp = [&]() {
    if (byte_mode) {
      if (have_stamp) Append(trace, limit, stamp_us, state, stamp_line);
      return;
    }
    if (!assigned) return;
    const double t = have_stamp ? stamp_us : 0;
    if (trace.empty() && t > 0) Append(trace, limit, 0, 0, stamp_line);
    if (trace.empty() || trace.back().State != state) Append(trace, limit, t, state, stamp_line);
  };

  while (toks.Next(tok)) {
    const size_t line = toks.Line();
    const char c = tok[0];
    if (c == '#') {
      uint64_t v = 0;
      auto r = std::from_chars(tok.data() + 1, tok.data() + tok.size(), v);
      if (r.ec == std::errc::result_out_of_range) Fail(line, "время " + Quote(tok) + " слишком велико");
      if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || tok.size() < 2)
        Fail(line, "время не целое число: " + Quote(tok));
      if (have_stamp && v < stamp)
        Fail(line, "время идёт назад: #" + ToChars(v) + " после #" + ToChars(stamp));
      const double us = StampToUs(v, timescale, line);
      if (!have_stamp || v != stamp) {
        close_stamp();
        have_stamp = true;
        stamp = v;
        stamp_us = us;
        stamp_line = line;
        assigned = false;
      }
    } else if (c == '$') {
      if (tok == "$dumpvars" || tok == "$dumpall" || tok == "$dumpon" || tok == "$dumpoff" || tok == "$end") {
        // Their values are ordinary changes here.
      } else if (tok == "$comment") {
        toks.UntilEnd(tok, false);
      } else {
        Fail(line, "неожиданное ключевое слово " + Quote(tok));
      }
    } else if (c == 'b' || c == 'B') {
      std::string code;
      if (!toks.Next(code)) Fail(toks.EndLine(), "файл обрывается: нет кода переменной после " + Quote(tok));
      unsigned value = 0;
      bool lsb = false;
      if (tok.size() < 2) Fail(line, "пустое значение вектора");
      for (size_t i = 1; i < tok.size(); ++i) {
        bool bit;
        if (!VcdBit(tok[i], bit)) Fail(line, "непонятное значение вектора " + Quote(tok));
        value = ((value << 1) | (bit ? 1u : 0u)) & 0xFFu;
        lsb = bit;
      }
      auto it = roles.find(code);
      if (it != roles.end()) assign(it->second, static_cast<uint8_t>(value), lsb);
    } else if (c == 'r' || c == 'R') {
      std::string code;
      if (!toks.Next(code)) Fail(toks.EndLine(), "файл обрывается: нет кода переменной после " + Quote(tok));
      // Real values belong to nothing this program shows.
    } else {
      bool bit;
      if (!VcdBit(c, bit) || tok.size() < 2) Fail(line, "непонятная запись " + Quote(tok));
      auto it = roles.find(tok.substr(1));
      if (it != roles.end()) assign(it->second, bit ? 0xFF : 0x00, bit);
    }
  }
  close_stamp();

  if (!have_stamp && trace.empty()) Fail(toks.EndLine(), "в файле нет ни одной отметки времени");
  if (!byte_mode) {
    const double end = have_stamp ? stamp_us : 0;
    if (trace.empty()) Append(trace, limit, 0, 0, stamp_line);
    if (end > trace.back().Time || trace.size() == 1) Append(trace, limit, end, 0, stamp_line);
    else trace.back().State = 0;  // a change on the last stamp only ends the trace
  }
  return trace;
}

// ---------------------------------------------------------------- CSV

constexpr const char* kCsvHeader = "time_us,state,CTS,DSR,RI,DCD";

bool ReadLine(TReader& in, std::string& line) {
  line.clear();
  int c = in.Peek();
  if (c == EOF) return false;
  const size_t at = in.Line();
  while ((c = in.Get()) != EOF && c != '\n') {
    if (line.size() >= kTraceFileMaxLine) Fail(at, "слишком длинная строка");
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

TTrace ReadCsv(std::istream& is, size_t start_line, size_t limit) {
  TReader in(is, start_line);
  std::string line;
  if (!ReadLine(in, line)) Fail(start_line, "файл пуст");
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  std::string header = AsciiLower(Trim(line));
  char sep = ',';
  if (header.find(';') != std::string::npos) sep = ';';
  else if (header.find('\t') != std::string::npos) sep = '\t';
  if (sep != ',')
    for (auto& ch : header)
      if (ch == sep) ch = ',';
  std::string compact;
  for (char ch : header)
    if (ch != ' ' && ch != '\t' && ch != '"') compact += ch;
  if (compact != AsciiLower(kCsvHeader))
    Fail(start_line, std::string("не тот заголовок CSV: ожидается «") + kCsvHeader + "», а в файле " + Quote(line));

  TTrace trace;
  while (true) {
    const size_t n = in.Line();
    if (!ReadLine(in, line)) break;
    // Blank, or only separators: a spreadsheet's empty rows.
    if (line.find_first_not_of(std::string(" \t") + sep) == std::string::npos) continue;
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
      size_t p = line.find(sep, start);
      f.push_back(Trim(line.substr(start, p == std::string::npos ? std::string::npos : p - start)));
      if (p == std::string::npos) break;
      start = p + 1;
      if (f.size() > 6) break;
    }
    if (f.size() != 6)
      Fail(n, "ожидается 6 полей через " + (sep == '\t' ? std::string("табуляцию") : std::string(1, sep)) +
                  ", а в строке " + Quote(line));

    std::string ts = f[0];
    if (sep != ',')
      for (auto& ch : ts)
        if (ch == ',') ch = '.';
    double t = 0;
    auto r = std::from_chars(ts.data(), ts.data() + ts.size(), t);
    if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && std::isfinite(t) && t > kTraceFileMaxTimeUs))
      Fail(n, "время " + Quote(f[0]) + " слишком велико");
    if (ts.empty() || r.ec != std::errc() || r.ptr != ts.data() + ts.size() || !std::isfinite(t))
      Fail(n, "время не число: " + Quote(f[0]));
    if (t < 0) Fail(n, "время отрицательно: " + Quote(f[0]));
    if (!trace.empty() && t < trace.back().Time)
      Fail(n, "время идёт назад: " + f[0] + " после " + ToChars(trace.back().Time));

    unsigned s = 0;
    auto rs = std::from_chars(f[1].data(), f[1].data() + f[1].size(), s);
    if (f[1].empty() || rs.ec != std::errc() || rs.ptr != f[1].data() + f[1].size() || s > 255)
      Fail(n, "состояние не число 0..255: " + Quote(f[1]));
    for (int k = 0; k < 4; ++k) {
      const std::string& lv = f[2 + k];
      if (lv != "0" && lv != "1") Fail(n, std::string("уровень ") + kVcdLineNames[k] + " не 0 и не 1: " + Quote(lv));
      if ((lv == "1") != ((s & kVcdLineBits[k]) != 0))
        Fail(n, std::string("уровень ") + kVcdLineNames[k] + " не совпадает с состоянием " + f[1]);
    }
    Append(trace, limit, t, s, n);
  }
  if (trace.empty()) Fail(in.Line(), "в файле нет записей");
  return trace;
}

// The first word decides: '$' starts a VCD, "time_us" a CSV. Leading
// blank lines are consumed and counted so that line numbers stay right.
TTraceFormat Sniff(std::istream& is, size_t& line) {
  std::streambuf* sb = is.rdbuf();
  if (!sb) return TTraceFormat::Auto;
  int c;
  while ((c = sb->sgetc()) != EOF && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
    if (c == '\n') ++line;
    sb->sbumpc();
  }
  if (c == '$') return TTraceFormat::Vcd;
  if (c == 't' || c == 'T' || c == 0xEF) return TTraceFormat::Csv;
  return TTraceFormat::Auto;
}

}  // namespace

int64_t TraceTimeToNs(double time_us) { return RoundHalfEven(static_cast<Extended>(time_us) * 1000); }

double TraceNsToTime(uint64_t ns) { return static_cast<double>(static_cast<Extended>(ns) / 1000); }

void WriteVcd(const TTrace& trace, std::ostream& os) {
  CheckWritable(trace);
  // Records that share a stamp push the ones after them on by a stamp each;
  // at the time limit that would give a file the reader refuses.
  int64_t last_ns = -1;
  for (size_t i = 0; i < trace.size(); ++i) last_ns = std::max(TraceTimeToNs(trace[i].Time), last_ns + 1);
  if (TraceNsToTime(static_cast<uint64_t>(last_ns)) > kTraceFileMaxTimeUs)
    throw ETraceFileError(Tr("записи с одинаковым временем у предела времени: в VCD их отметки вышли бы за предел"), 0);
  static const char* kLineCodes[4] = {"C", "D", "R", "K"};
  std::string out;
  out += "$version Kestrova 1.2 $end\n";
  out += "$comment One timestamp per trace record; MSR [0..7] is the whole modem status byte; "
         "the last timestamp closes the trace. $end\n";
  out += "$timescale 1 ns $end\n";
  out += "$scope module kestrova $end\n";
  for (int k = 0; k < 4; ++k) out += std::string("$var wire 1 ") + kLineCodes[k] + " " + kVcdLineNames[k] + " $end\n";
  for (int b = 0; b < 8; ++b) out += "$var wire 1 M" + std::to_string(b) + " MSR [" + std::to_string(b) + "] $end\n";
  out += "$upscope $end\n$enddefinitions $end\n";
  os.write(out.data(), static_cast<std::streamsize>(out.size()));

  int64_t prev_ns = -1;
  unsigned prev = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    int64_t ns = TraceTimeToNs(trace[i].Time);
    if (ns <= prev_ns) ns = prev_ns + 1;
    prev_ns = ns;
    const unsigned s = static_cast<unsigned>(trace[i].State);
    out.clear();
    out += '#';
    out += ToChars(static_cast<uint64_t>(ns));
    out += '\n';
    if (i == 0) out += "$dumpvars\n";
    for (int k = 0; k < 4; ++k)
      if (i == 0 || ((s ^ prev) & kVcdLineBits[k])) {
        out += (s & kVcdLineBits[k]) ? '1' : '0';
        out += kLineCodes[k];
        out += '\n';
      }
    for (int b = 0; b < 8; ++b)
      if (i == 0 || ((s ^ prev) & (1u << b))) {
        out += (s & (1u << b)) ? '1' : '0';
        out += 'M';
        out += static_cast<char>('0' + b);
        out += '\n';
      }
    if (i == 0) out += "$end\n";
    prev = s;
    os.write(out.data(), static_cast<std::streamsize>(out.size()));
  }
}

void WriteCsv(const TTrace& trace, std::ostream& os) {
  CheckWritable(trace);
  std::string out = std::string(kCsvHeader) + "\n";
  for (size_t i = 0; i < trace.size(); ++i) {
    const unsigned s = static_cast<unsigned>(trace[i].State);
    out += ToChars(trace[i].Time);
    out += ',';
    out += ToChars(static_cast<uint64_t>(s));
    for (int k = 0; k < 4; ++k) {
      out += ',';
      out += (s & kVcdLineBits[k]) ? '1' : '0';
    }
    out += '\n';
    if (out.size() > 60000 || i + 1 == trace.size()) {
      os.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
}

TTraceFormat TraceFormatFromName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".vcd") return TTraceFormat::Vcd;
  if (ext == ".csv") return TTraceFormat::Csv;
  return TTraceFormat::Auto;
}

void WriteTraceFile(const TTrace& trace, const std::string& path, TTraceFormat format) {
  if (format == TTraceFormat::Auto) format = TraceFormatFromName(path);
  if (format == TTraceFormat::Auto)
    throw ETraceFileError("не ясен формат файла «" + path + "»: нужно расширение .vcd или .csv", 0);
  CheckWritable(trace);  // before a temporary file appears
  if (const int refused = ReplaceRefusal(path)) throw ETraceFileError(CannotCreateFileMessage(path, refused), 0);

  std::string tmpl = path + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  auto fail = [&](int err) -> void {
    throw ETraceFileError("не удалось записать файл «" + path + "»: " + std::strerror(err), 0);
  };
  if (fd < 0) fail(errno);
  const std::string tmp(name.data());
  // mkstemp makes the file private; give it the mode a new file would have.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  try {
    {
      std::ofstream os(tmp, std::ios::binary | std::ios::trunc);
      if (!os) fail(errno ? errno : EIO);
      if (format == TTraceFormat::Vcd) WriteVcd(trace, os);
      else WriteCsv(trace, os);
      os.flush();
      if (!os) fail(errno ? errno : EIO);
      os.close();
      if (os.fail()) fail(errno ? errno : EIO);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) fail(errno);
  } catch (...) {
    std::remove(tmp.c_str());
    throw;
  }
}

TTrace ReadTrace(std::istream& is, TTraceFormat format, TTraceFormat hint, size_t max_records,
                 const std::optional<TVcdLineChoice>& lines) {
  size_t line = 1;
  const TTraceFormat seen = Sniff(is, line);
  if (format == TTraceFormat::Auto) format = seen != TTraceFormat::Auto ? seen : hint;
  if (format == TTraceFormat::Vcd) return ReadVcd(is, line, max_records, lines);
  if (format == TTraceFormat::Csv) {
    if (lines) Fail(0, Tr("выбор сигналов для линий бывает только у файла VCD, а это CSV"));
    return ReadCsv(is, line, max_records);
  }
  if (!is.rdbuf() || is.rdbuf()->sgetc() == EOF) Fail(line, "файл пуст");
  Fail(line, "это не файл трассы: ожидается VCD или CSV");
}

TTrace ReadTraceFile(const std::string& path, const std::optional<TVcdLineChoice>& lines) {
  return ReadTextFile<ETraceFileError>(path, "", [&](std::istream& is) {
    return ReadTrace(is, TTraceFormat::Auto, TraceFormatFromName(path), kTraceFileMaxRecords, lines);
  });
}

TTraceSignals ListTraceSignals(std::istream& is, TTraceFormat hint) {
  size_t line = 1;
  TTraceSignals out;
  const TTraceFormat seen = Sniff(is, line);
  if ((seen == TTraceFormat::Auto ? hint : seen) != TTraceFormat::Vcd) return out;
  out.IsVcd = true;
  TVcdTokens toks(is, line);
  const TVcdHeader header = ReadVcdHeader(toks);
  const TVcdNames names(header);
  std::unordered_set<std::string_view> codes;
  for (const TVcdVar& v : header.vars)
    if (v.size == 1 && codes.insert(v.code).second) out.OneBit.push_back(names.ShortestName(v));
  try {
    bool byte_mode = false;
    VcdRoles(header, std::nullopt, byte_mode);
  } catch (const ETraceFileError&) {
    out.NamesMatch = false;
  }
  return out;
}

TTraceSignals ListTraceFileSignals(const std::string& path) {
  return ReadTextFile<ETraceFileError>(
      path, "", [&](std::istream& is) { return ListTraceSignals(is, TraceFormatFromName(path)); });
}

}  // namespace kestrova
