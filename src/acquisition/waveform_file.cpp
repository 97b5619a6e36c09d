/*
 * Reads a text description of input levels over time into a TWaveform and plays it on a simulated
 * UART. ParseWaveform takes the stream line by line, splits each line into words and gives them to
 * small parsers that convert one token each or throw through Fail with the line number. The result
 * is used in two steps: Configure sets the access cost, the counter and the loops, then Start
 * moves the changes to the UART's present time and hands them over. The parser keeps the changes
 * strictly rising in time, and LevelsAt relies on that order.
 */
#include "acquisition/waveform_file.h"


#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <istream>
#include <new>

#include "acquisition/trace.h"
#include "platform/ascii_text.h"
#include "platform/i18n.h"

namespace kestrova {

namespace {

constexpr size_t kMaxLine = 4096;

[[noreturn]] void Fail(size_t line, const std::string& reason) { throw EWaveformError(reason, line); }

// Makes file text fit for a message: control bytes turn into '?', and once 40 bytes are out an
// ellipsis ends it, so a junk line cannot flood the message.
std::string Quote(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (out.size() >= 40) { out += "…"; break; }
    out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  }
  return "«" + out + "»";
}

// from_chars stops at the first character that is not part of the number, and what is left is the
// unit: 1.5ms gives 1.5 and "ms", so 1.5 * 1e3 = 1500 µs. It ignores the locale, so the point is
// '.' everywhere. It also reads inf and nan, hence the isfinite test.
double ParseTime(const std::string& tok, size_t line) {
  double v = 0;
  auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  if (r.ec == std::errc::result_out_of_range) Fail(line, Tr("время %1 слишком велико", Quote(tok)));
  if (r.ec != std::errc() || r.ptr == tok.data() || !std::isfinite(v)) Fail(line, Tr("время не число: %1", Quote(tok)));
  const std::string unit(r.ptr, tok.data() + tok.size());
  double scale;
  if (unit.empty() || unit == "us") scale = 1;
  else if (unit == "ns") scale = 1e-3;
  else if (unit == "ms") scale = 1e3;
  else if (unit == "s") scale = 1e6;
  else Fail(line, Tr("непонятная единица времени %1 (можно us, ns, ms, s)", Quote(unit)));
  v *= scale;
  if (v < 0) Fail(line, Tr("время отрицательно: %1", Quote(tok)));
  // Tested after scaling, so the limit holds in µs whatever the unit was.
  if (!(v <= kWaveformMaxTimeUs)) Fail(line, Tr("время %1 слишком велико", Quote(tok)));
  return v;
}

// Joined names are ORed, so a name given twice changes nothing, while an empty one, as in "CTS+",
// is refused as unknown.
uint8_t ParseLevels(const std::string& tok, size_t line) {
  if (tok == "-") return 0;
  if (tok.size() > 2 && tok[0] == '0' && (tok[1] == 'x' || tok[1] == 'X')) {
    unsigned v = 0;
    auto r = std::from_chars(tok.data() + 2, tok.data() + tok.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || v > 0xFF)
      Fail(line, Tr("уровни не шестнадцатеричный байт: %1", Quote(tok)));
    if (v & 0x0F) Fail(line, Tr("в уровнях %1 есть биты кроме 0x10..0x80", Quote(tok)));
    return static_cast<uint8_t>(v);
  }
  uint8_t v = 0;
  size_t start = 0;
  for (;;) {
    const size_t p = tok.find('+', start);
    const std::string name = AsciiUpper(tok.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (name == "CTS") v |= kLineCTS;
    else if (name == "DSR") v |= kLineDSR;
    else if (name == "RI") v |= kLineRI;
    else if (name == "DCD") v |= kLineDCD;
    else Fail(line, Tr("непонятная линия %1 (можно CTS, DSR, RI, DCD, \"-\" или 0x..)", Quote(name)));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return v;
}

// The whole token must be digits: a sign, a fraction or a unit makes it fail, and so does a number
// too big for 32 bits, all with the same message as a value outside lo..hi.
uint32_t ParseCount(const std::string& tok, size_t line, const char* what, uint32_t lo, uint32_t hi) {
  uint32_t v = 0;
  auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || v < lo || v > hi)
    Fail(line, Tr("%1 должно быть целым от %2 до %3, а не %4", what, lo, hi, Quote(tok)));
  return v;
}

}  // namespace

// Stops at the first change later than time_us, so a change at exactly that time already counts.
// Before the first change the result is 0.
uint8_t TWaveform::LevelsAt(double time_us) const {
  uint8_t v = 0;
  for (const auto& c : Changes) {
    if (c.TimeUs > time_us) break;
    v = c.Levels;
  }
  return v;
}

void TWaveform::Configure(TSimUart& uart) const {
  uart.SetAccessCostNs(CostNs);
  // The 3000 only fills the argument when there is no counter, as the flag before it is then
  // false.
  uart.SetTSC(TscPerUs.has_value(), TscPerUs.value_or(3000));
  if (Loops.empty()) {
    uart.SetLineHook(nullptr);
  } else {
    // The hook keeps its own copy of Loops, so it does not depend on this waveform staying alive.
    // A loop can only add its input bit; it does not clear a level that is already set.
    uart.SetLineHook([loops = Loops](uint8_t levels, uint8_t mcr) -> uint8_t {
      for (const auto& l : loops)
        if (mcr & l.Output) levels |= l.Input;
      return levels;
    });
  }
}

// The UART's clock may already have run: at 2500000 ns a change at 1500 µs is handed over as 4000
// µs. Changes itself stays unshifted, so the same waveform can be started again.
uint64_t TWaveform::Start(TSimUart& uart) const {
  const uint64_t now = uart.NowNs();
  const double now_us = static_cast<double>(now) / 1000;
  std::vector<TLevelChange> shifted = Changes;
  for (auto& c : shifted) c.TimeUs += now_us;
  uart.SetWaveform(std::move(shifted));
  return now;
}

TWaveform ParseWaveform(std::istream& is) {
  TWaveform w;
  std::streambuf* sb = is.rdbuf();
  size_t line_no = 0;
  bool have_cost = false, have_pump = false, have_tsc = false;
  std::string line;
  for (;;) {
    line.clear();
    // Peeks before counting, so a newline at the end of the file does not open one more, empty
    // line. A stream without a buffer reads as an empty file.
    int c = sb ? sb->sgetc() : EOF;
    if (c == EOF) break;
    ++line_no;
    while ((c = sb->sbumpc()) != EOF && c != '\n') {
      if (line.size() >= kMaxLine) Fail(line_no, Tr("слишком длинная строка"));
      if (c == 0) Fail(line_no, Tr("в строке двоичные данные"));
      line += static_cast<char>(c);
    }
    if (line_no == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::vector<std::string> words;
    size_t i = 0;
    // isspace also takes '\r', so files with CRLF line ends give the same words.
    while (i < line.size()) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      size_t j = i;
      while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
      if (j > i) words.push_back(line.substr(i, j - i));
      i = j;
    }
    if (words.empty()) continue;
    const std::string key = words[0];
    if (key == "cost_ns" || key == "pump_ns" || key == "tsc" || key == "loop") {
      const size_t want = key == "loop" ? 3 : 2;
      if (words.size() != want)
        Fail(line_no, key == "loop" ? Tr("%1 ждёт два слова: выход (RTS, DTR) и вход (CTS, DSR, RI, DCD)", key)
                                    : Tr("%1 ждёт одно число", key));
      if (key == "cost_ns") {
        if (have_cost) Fail(line_no, Tr("%1 задан второй раз", key));
        have_cost = true;
        // Virtual time moves only by accesses: without a cost a capture
        // would never reach its end.
        w.CostNs = ParseCount(words[1], line_no, "cost_ns", 1, 1000000000);
      } else if (key == "pump_ns") {
        if (have_pump) Fail(line_no, Tr("%1 задан второй раз", key));
        have_pump = true;
        w.PumpNs = ParseCount(words[1], line_no, "pump_ns", 0, 1000000000);
      } else if (key == "tsc") {
        if (have_tsc) Fail(line_no, Tr("%1 задан второй раз", key));
        have_tsc = true;
        w.TscPerUs = ParseCount(words[1], line_no, "tsc", 1, 1000000);
      } else {
        const std::string out = AsciiUpper(words[1]);
        TWaveformLoop l{};
        if (out == "RTS") l.Output = 0x02;
        else if (out == "DTR") l.Output = 0x01;
        else Fail(line_no, Tr("выход петли должен быть RTS или DTR, а не %1", Quote(words[1])));
        l.Input = ParseLevels(words[2], line_no);
        // Removing the lowest set bit must leave nothing: for CTS+DCD, 0x90 & 0x8F = 0x80, so two
        // lines in one loop are refused.
        if (l.Input == 0 || (l.Input & (l.Input - 1)))
          Fail(line_no, Tr("вход петли — одна линия CTS, DSR, RI или DCD, а не %1", Quote(words[2])));
        w.Loops.push_back(l);
      }
      continue;
    }
    if (words.size() != 2) Fail(line_no, Tr("ожидается «время уровни», а в строке %1", Quote(line)));
    const double t = ParseTime(words[0], line_no);
    if (!w.Changes.empty() && !(t > w.Changes.back().TimeUs))
      Fail(line_no, Tr("время должно расти: %1 не позже предыдущего", Quote(words[0])));
    if (w.Changes.size() >= kWaveformMaxChanges) Fail(line_no, Tr("слишком много изменений"));
    // Running out of memory becomes an ordinary file error with its line number; errors from
    // ParseLevels pass through unchanged.
    try {
      w.Changes.push_back({t, ParseLevels(words[1], line_no)});
    } catch (const std::bad_alloc&) {
      Fail(line_no, Tr("не хватает памяти"));
    }
  }
  return w;
}

TWaveform ReadWaveformFile(const std::string& path) {
  return ReadTextFile<EWaveformError>(path, TrNoop(" формы сигналов"), [](std::istream& is) { return ParseWaveform(is); });
}

}  // namespace kestrova
