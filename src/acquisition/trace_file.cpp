#include "acquisition/trace_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <array>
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
#include <utility>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/i18n.h"
#include "platform/numeric.h"
#include "platform/write_protection.h"

namespace kestrova {

namespace {

[[noreturn]] void Fail(size_t line, const std::string& reason) { throw ETraceFileError(reason, line); }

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

size_t Popcount(uint64_t x) {
  // Without a popcnt instruction in the baseline, this beats the library call.
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<size_t>((x * 0x0101010101010101u) >> 56);
}

// A place in the input whose line number is worked out only when needed:
// the line of a block and the line ends before the place in it.
struct TLineMark {
  size_t base = 0;
  uint64_t newlines = 0;  // of the block
  unsigned before = 64;   // how many of its bits lie before the place
  size_t Line() const { return base + Popcount(before < 64 ? newlines & ((uint64_t{1} << before) - 1) : newlines); }
};
inline size_t LineOf(size_t line) { return line; }
inline size_t LineOf(const TLineMark& mark) { return mark.Line(); }

template <class Line>
void Append(TTrace& trace, size_t limit, double time, double state, const Line& line) {
  if (trace.size() >= limit) Fail(LineOf(line), Tr("слишком много записей (больше %1)", limit));
  try {
    trace.Append({time, state});
  } catch (const std::bad_alloc&) {
    Fail(LineOf(line), Tr("не хватает памяти для записей"));
  }
}

// The record checks both writers make, so that what they write reads back.
void CheckWritable(const TTrace& trace) {
  if (trace.empty()) throw ETraceFileError(Tr("нет записей для сохранения"), 0);
  double prev = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    const double t = trace[i].Time;
    const double s = trace[i].State;
    const auto at = [i](const char* what) { return Tr("запись %1: %2", i, Tr(what)); };
    if (!std::isfinite(t) || t < 0 || t > kTraceFileMaxTimeUs)
      throw ETraceFileError(at(TrNoop("время вне допустимых пределов")), 0);
    if (i > 0 && t < prev) throw ETraceFileError(at(TrNoop("время меньше, чем у предыдущей записи")), 0);
    if (!(s >= 0 && s <= 255 && s == std::floor(s))) throw ETraceFileError(at(TrNoop("состояние не байт 0..255")), 0);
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

constexpr size_t kSlack = 64;  // white space after the data, for look-ahead past it

// A file mapped into memory with kSlack bytes of white space after it, as a
// stream buffer that the readers take in place rather than copy.
class TMappedFile : public std::streambuf {
 public:
  static constexpr off_t kMaxMapped = off_t{1} << 31;

  explicit TMappedFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st{};
    // Larger files than any trace would be read in blocks: the records'
    // limit stops them early, before most of it was ever taken in.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxMapped) {
      const size_t size = static_cast<size_t>(st.st_size);
      const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
      length_ = (size + kSlack + page - 1) / page * page;
      // Anonymous pages first, the file over them: what lies past its end is
      // then memory of ours to write the white space to.
      void* base = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (base != MAP_FAILED) {
        base_ = static_cast<char*>(base);
        // Read-only, so that taking the pages in copies none; only the page
        // the white space starts on is made writable (and so copied).
        char* const last = base_ + size / page * page;
        if (mmap(base_, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0) == MAP_FAILED ||
            mprotect(last, page, PROT_READ | PROT_WRITE) != 0) {
          munmap(base_, length_);
          base_ = nullptr;
        } else {
          std::memset(base_ + size, ' ', kSlack);
          setg(base_, base_, base_ + size);
        }
      }
    }
    close(fd);
  }
  ~TMappedFile() override {
    if (base_) munmap(base_, length_);
  }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  bool Mapped() const { return base_ != nullptr; }
  char* Data() const { return gptr(); }
  char* DataEnd() const { return egptr(); }

 private:
  char* base_ = nullptr;
  size_t length_ = 0;
};

// The input in large blocks, so that reading costs a call per block rather
// than per character (or none, for a mapped file). The buffer holds the data
// up to end(), then white space (not a line end) for look-ahead past it.
class TBlockBuffer {
 public:
  explicit TBlockBuffer(std::istream& is) : sb_(is.rdbuf()) {
    if (auto* mapped = dynamic_cast<TMappedFile*>(sb_)) {
      // What is left of it, after any look at its start.
      begin_ = mapped->Data();
      end_ = mapped->DataEnd();
      eof_ = true;
    } else {
      buf_.assign(kBlock + kSlack, ' ');
      begin_ = end_ = buf_.data();
    }
  }
  char* begin() const { return begin_; }
  char* end() const { return end_; }
  bool AtEof() const { return eof_; }
  // How far a reader that takes bytes itself may start something of up to
  // `margin` bytes and find all of it here: before the data ends, or at the
  // white space after the end of all of it.
  const char* Reach(size_t margin) const {
    return eof_ ? end_ : end_ - std::min(margin, static_cast<size_t>(end_ - begin_));
  }

  // Keeps [keep, end()) at the start of the buffer and appends the next block;
  // false when the input had nothing more (what is kept stays).
  bool Fill(char*& keep) {
    if (eof_) return false;
    const size_t kept = static_cast<size_t>(end_ - keep);
    std::memmove(buf_.data(), keep, kept);
    keep = buf_.data();
    end_ = keep + kept;
    const std::streamsize n = sb_ ? sb_->sgetn(end_, static_cast<std::streamsize>(kBlock - kept)) : 0;
    if (n <= 0) eof_ = true;
    else end_ += n;
    std::memset(end_, ' ', kSlack);
    return n > 0;
  }

 private:
  static constexpr size_t kBlock = size_t{1} << 18;
  static_assert(kBlock > 2 * kTraceFileMaxLine, "a word or line must fit with room to read more");
  std::streambuf* sb_;
  std::vector<char> buf_;
  char* begin_;
  char* end_;
  bool eof_ = false;
};

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Bit i set where at[i] is white space (as isspace in the C locale), and
// where it is '\n'.
void SpaceMasks(const char* at, uint64_t& space, uint64_t& newline) {
#if defined(__SSE2__)
  space = newline = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    const __m128i nl = _mm_cmpeq_epi8(c, _mm_set1_epi8('\n'));
    const __m128i ws = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')),
                                    _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(8)), _mm_cmplt_epi8(c, _mm_set1_epi8(14))));
    space |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(ws))) << (16 * i);
    newline |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(nl))) << (16 * i);
  }
#else
  space = newline = 0;
  for (int i = 0; i < 64; ++i) {
    space |= uint64_t{IsSpace(at[i])} << i;
    newline |= uint64_t{at[i] == '\n'} << i;
  }
#endif
}

// Words between white space, found 64 bytes at a time from bit masks of
// where words start and end, so that finding the next word does not wait on
// the one before. Line numbers are counted per block and worked out for a
// word only when asked.
class TWordInput {
 public:
  TWordInput(std::istream& is, size_t line) : in_(is) {
    char* at = in_.begin();
    in_.Fill(at);
    Resync(at, line);
  }

  // The next word; false at the end of the input. The view lasts until the
  // next call, and the byte after it is always white space.
  bool Word(std::string_view& word) {
    // Most words start and end within the block at hand.
    if (starts_ && ends_) {
      const unsigned s_off = static_cast<unsigned>(__builtin_ctzll(starts_));
      char* const e = blk_ + __builtin_ctzll(ends_);
      if (e != in_.end()) {
        starts_ &= starts_ - 1;
        ends_ &= ends_ - 1;
        word_off_ = s_off;
        word = std::string_view(blk_ + s_off, static_cast<size_t>(e - (blk_ + s_off)));
        return true;
      }
    }
    return AnyWord(word);
  }

  // The line the last word started on; at the end of the input, the last line.
  TLineMark WordMark() const { return word_off_ < 64 ? TLineMark{blk_line_, nl_, word_off_} : word_; }
  size_t WordLine() const { return WordMark().Line(); }
  size_t EndLine() const { return done_ ? end_line_ : WordLine(); }

  // For a caller that reads bytes itself for a while: how far it may start
  // words of up to 32 bytes; then where it stopped, white space or a word's
  // start, and on which line, for the words to go on from there.
  const char* Reach() const { return in_.Reach(32); }
  void SkipTo(const char* at, size_t line) {
    Resync(in_.begin() + (at - in_.begin()), line);
    word_off_ = 64;
    word_ = {line, 0, 64};
  }

 private:
  [[gnu::noinline]] bool AnyWord(std::string_view& word) {
    for (;;) {
      while (!starts_)
        if (!NextBlock()) return false;
      const unsigned s_off = static_cast<unsigned>(__builtin_ctzll(starts_));
      starts_ &= starts_ - 1;
      char* const s = blk_ + s_off;
      word_ = {blk_line_, nl_, s_off};
      word_off_ = 64;
      char* e;
      if (ends_) {
        e = blk_ + __builtin_ctzll(ends_);
        ends_ &= ends_ - 1;
      } else {
        // Longer than the rest of the block.
        e = blk_ + 64;
        while (!IsSpace(*e)) ++e;
        if (static_cast<size_t>(e - s) <= kTraceFileMaxLine && (e < in_.end() || in_.AtEof())) Resync(e, WordLine());
      }
      if (static_cast<size_t>(e - s) > kTraceFileMaxLine) Fail(WordLine(), Tr("слишком длинное слово"));
      if (e == in_.end() && !in_.AtEof()) {
        // It may go on in the next block of the input.
        const size_t line = WordLine();
        char* keep = s;
        in_.Fill(keep);
        Resync(keep, line);
        continue;
      }
      word = std::string_view(s, static_cast<size_t>(e - s));
      return true;
    }
  }

  // Starts the masks at `at`, which is white space or a word's start, on `line`.
  void Resync(char* at, size_t line) {
    blk_ = at;
    blk_line_ = line;
    carry_ = false;
    Masks();
  }

  void Masks() {
    uint64_t space;
    SpaceMasks(blk_, space, nl_);
    const uint64_t word = ~space;
    starts_ = word & ((space << 1) | (carry_ ? 0 : 1));
    ends_ = space & ((word << 1) | (carry_ ? 1 : 0));
    carry_ = word >> 63;
    // Nothing past the data counts: its white space ends a word there.
    const size_t left = static_cast<size_t>(in_.end() - blk_);
    if (left < 64) {
      const uint64_t in_data = (uint64_t{1} << left) - 1;
      starts_ &= in_data;
      ends_ &= in_data | (uint64_t{1} << left);
    }
  }

  // Moves to the next 64 bytes, reading more input when the data ends there;
  // false at the end of the input.
  bool NextBlock() {
    const size_t line = blk_line_ + Popcount(nl_ & DataBits());
    char* next = blk_ + 64;
    if (next >= in_.end()) {
      next = in_.end();
      if (in_.AtEof() || !in_.Fill(next)) {
        done_ = true;
        end_line_ = line;
        return false;
      }
      blk_ = next;
      blk_line_ = line;
      carry_ = false;  // what was kept starts at white space
      Masks();
      return true;
    }
    blk_ = next;
    blk_line_ = line;
    Masks();
    return true;
  }

  uint64_t DataBits() const {
    const size_t left = static_cast<size_t>(in_.end() - blk_);
    return left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
  }

  TBlockBuffer in_;
  char* blk_ = nullptr;   // the 64 bytes the masks are of
  uint64_t starts_ = 0;   // words that start there, not yet taken
  uint64_t ends_ = 0;     // the white space after a word, not yet taken
  uint64_t nl_ = 0;       // line ends
  size_t blk_line_ = 0;   // the line blk_ is on
  bool carry_ = false;    // the byte before blk_ is part of a word
  // The last word's line: from its place in the block, or where the block
  // has moved on since (word_off_ 64), as kept.
  unsigned word_off_ = 64;
  TLineMark word_;
  bool done_ = false;
  size_t end_line_ = 0;
};

// Lines for CSV, with their numbers.
class TLineInput {
 public:
  TLineInput(std::istream& is, size_t line) : in_(is), line_(line) {
    p_ = in_.begin();
    in_.Fill(p_);
  }

  // The next line without its '\n' and a '\r' before it; false at the end.
  bool Line(std::string_view& line) {
    if (p_ == in_.end() && !in_.Fill(p_)) return false;
    line_at_ = line_;
    size_t scanned = 0;
    char* nl;
    for (;;) {
      nl = static_cast<char*>(std::memchr(p_ + scanned, '\n', static_cast<size_t>(in_.end() - p_) - scanned));
      if (nl) break;
      scanned = static_cast<size_t>(in_.end() - p_);
      if (scanned > kTraceFileMaxLine) Fail(line_at_, Tr("слишком длинная строка"));
      if (!in_.Fill(p_)) break;
    }
    char* stop = nl ? nl : in_.end();
    if (static_cast<size_t>(stop - p_) > kTraceFileMaxLine) Fail(line_at_, Tr("слишком длинная строка"));
    line = std::string_view(p_, static_cast<size_t>(stop - p_));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    p_ = nl ? nl + 1 : in_.end();
    line_ += nl != nullptr;
    return true;
  }

  // The line the last line was; the line reached.
  size_t LineAt() const { return line_at_; }
  size_t LineNow() const { return line_; }

  // For a caller that reads rows itself for a while: where the next line
  // starts, and how far it may start rows of up to 64 bytes; then the line
  // start it stopped at, `lines` further on.
  const char* Pos() const { return p_; }
  const char* Reach() const { return in_.Reach(64); }
  void SkipTo(const char* at, size_t lines) {
    p_ = in_.begin() + (at - in_.begin());
    line_ += lines;
  }

 private:
  TBlockBuffer in_;
  char* p_;
  size_t line_;
  size_t line_at_ = 0;
};

// ---------------------------------------------------------------- VCD

constexpr const char* kVcdLineNames[4] = {"CTS", "DSR", "RI", "DCD"};
constexpr uint8_t kVcdLineBits[4] = {kLineCTS, kLineDSR, kLineRI, kLineDCD};

class TVcdTokens {
 public:
  TVcdTokens(std::istream& is, size_t line) : in_(is, line) {}
  // False at the end of the input; the view lasts until the next call.
  bool Next(std::string_view& tok) {
    if (!in_.Word(tok)) return false;
    after_ = tok.data() + tok.size();
    return true;
  }
  bool Next(std::string& tok) {
    std::string_view v;
    if (!Next(v)) return false;
    tok.assign(v);
    return true;
  }
  // The byte after the last token, and how far a caller may read from
  // there on its own; then where it stopped (see TWordInput).
  const char* After() const { return after_; }
  const char* Reach() const { return in_.Reach(); }
  void SkipTo(const char* at, size_t line) {
    in_.SkipTo(at, line);
    after_ = at;
  }
  // Line of the last token.
  size_t Line() const { return in_.WordLine(); }
  TLineMark Mark() const { return in_.WordMark(); }
  size_t EndLine() const { return in_.EndLine(); }
  // Words up to $end of the keyword that started on the last token's line.
  std::vector<std::string> UntilEnd(std::string_view keyword, bool keep) {
    std::vector<std::string> words;
    std::string_view tok;
    const std::string name(keyword);
    const size_t start = Line();
    while (Next(tok)) {
      if (tok == "$end") return words;
      if (keep) {
        if (words.size() >= 16) Fail(Line(), Tr("в %1 слишком много слов", name));
        words.emplace_back(tok);
      }
    }
    Fail(start, Tr("файл обрывается: нет $end после %1", name));
  }

 private:
  TWordInput in_;
  const char* after_ = nullptr;
};

// Roles of one identifier code (several variables may share a code).
struct TVcdRole {
  uint8_t line_bits = 0;   // CTS..DCD wires
  uint8_t msr_bits = 0;    // MSR [n] one-bit wires
  bool msr_vector = false; // an 8-bit vector MSR
  bool msr_ascending = false;  // declared [0:7]: the leftmost bit of a value is bit 0
  // The state bits a one-bit value sets or clears.
  uint8_t ScalarMask() const { return msr_vector ? 0xFF : static_cast<uint8_t>(line_bits | msr_bits); }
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
  else Fail(line, Tr("непонятная единица времени %1", Quote(text)));
  static const struct { const char* name; int exp10; } kUnits[] = {
      {"s", 6}, {"ms", 3}, {"us", 0}, {"ns", -3}, {"ps", -6}, {"fs", -9}};
  for (const auto& u : kUnits)
    if (unit == u.name) { ts.exp10 = u.exp10; return ts; }
  Fail(line, Tr("непонятная единица времени %1", Quote(text)));
}

// 10^|e| for |e| up to 27, each exact in extended precision.
Extended Pow10(int e) {
  static constexpr Extended kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                        1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
  return kPow10[e < 0 ? -e : e];
}

// m · 10^e10 rounded once to the nearest double; false where this way cannot
// promise that (the callers then take a slower one).
[[gnu::always_inline]] inline bool ScaleDecimal(uint64_t m, int e10, double& out) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr uint64_t kExact = uint64_t{1} << 53;  // integers up to here are doubles
  if (e10 == 0) {
    out = static_cast<double>(m);
    return true;
  }
  // Both operands exact: the one operation rounds once.
  if (m <= kExact && e10 >= -22 && e10 <= 22) {
    out = e10 < 0 ? static_cast<double>(m) / kPow10[-e10] : static_cast<double>(m) * kPow10[e10];
    return true;
  }
  // In extended precision the operands are still exact, and rounding the
  // result a second time to a double errs only from an exact midpoint.
  if (e10 < -27 || e10 > 27) return false;
  const Extended q = e10 < 0 ? static_cast<Extended>(m) / Pow10(e10) : static_cast<Extended>(m) * Pow10(e10);
  uint64_t significand;
  std::memcpy(&significand, &q, sizeof significand);
  if ((significand & 0x7FF) == 0x400) return false;
  out = static_cast<double>(q);
  return true;
}

// Bytes of an 8-byte word that are not decimal digits, as nonzero bytes:
// right from the low end up to the first of them (a carry may mark bytes
// past it).
uint64_t NonDigits(uint64_t x) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kThree = 0x3030303030303030u;
  return ((x & kHigh) ^ kThree) | (((x + 0x0606060606060606u) & kHigh) ^ kThree);
}

// Eight digits, the first in the low byte and each less '0', as a number.
uint64_t EightDigits(uint64_t x) {
  x = x * 10 + (x >> 8);
  return (((x & 0x000000FF000000FFu) * 0x000F424000000064u) + (((x >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >> 32;
}

// How many decimal digits `p` starts with, up to 24, which it may read.
size_t DigitRun(const char* p) {
  for (size_t n = 0; n < 24; n += 8) {
    uint64_t x;
    std::memcpy(&x, p + n, sizeof x);
    if (const uint64_t other = NonDigits(x)) return n + static_cast<size_t>(__builtin_ctzll(other)) / 8;
  }
  return 24;
}

// Up to 19 decimal digits, which cannot overflow; false for anything else
// (from_chars then says what is wrong). Eight digits at a time as one word,
// read whole from the text's start: the 8 bytes after it must be readable,
// as they are in the input buffers.
[[gnu::always_inline]] inline bool WholeNumber(std::string_view text, uint64_t& out) {
  size_t n = text.size();
  if (n == 0 || n > 19) return false;
  constexpr uint64_t kZeros = 0x3030303030303030u;
  const char* p = text.data();
  uint64_t v = 0;
  // The digits short of a multiple of 8 first, as the low end of eight.
  if (const size_t head = n % 8) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    if (NonDigits(x) & (~uint64_t{0} >> (64 - 8 * head))) return false;
    v = EightDigits((x - kZeros) << (64 - 8 * head));
    p += head;
    n -= head;
  }
  for (; n > 0; n -= 8, p += 8) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    if (NonDigits(x)) return false;
    v = v * 100000000u + EightDigits(x - kZeros);
  }
  out = v;
  return true;
}

// The time of a stamp in µs; HUGE_VAL beyond any double.
double StampToUs(uint64_t stamp, const TTimescale& ts) {
  double us;
  if (stamp <= UINT64_MAX / static_cast<uint64_t>(ts.mul) &&
      ScaleDecimal(stamp * static_cast<uint64_t>(ts.mul), ts.exp10, us))
    return us;
  Extended v = static_cast<Extended>(stamp) * ts.mul;
  v = ts.exp10 >= 0 ? v * Pow10(ts.exp10) : v / Pow10(ts.exp10);
  return v <= static_cast<Extended>(kTraceFileMaxTimeUs) ? static_cast<double>(v) : HUGE_VAL;
}

// The last stamp within the time limit, so that stamps are checked before
// their time is worked out.
uint64_t MaxStamp(const TTimescale& ts) {
  const Extended per_stamp = ts.exp10 >= 0 ? ts.mul * Pow10(ts.exp10) : ts.mul / Pow10(ts.exp10);
  const Extended guess = std::floor(static_cast<Extended>(kTraceFileMaxTimeUs) / per_stamp);
  uint64_t max = guess >= static_cast<Extended>(UINT64_MAX) ? UINT64_MAX : static_cast<uint64_t>(guess);
  while (max > 0 && !(StampToUs(max, ts) <= kTraceFileMaxTimeUs)) --max;
  while (max < UINT64_MAX && StampToUs(max + 1, ts) <= kTraceFileMaxTimeUs) ++max;
  return max;
}

// One value character of a VCD change as a bit, 2 for no value; x and z
// read as 0.
constexpr std::array<uint8_t, 256> kScalarValue = [] {
  std::array<uint8_t, 256> v{};
  for (auto& x : v) x = 2;
  v['0'] = v['x'] = v['X'] = v['z'] = v['Z'] = 0;
  v['1'] = 1;
  return v;
}();

// The state with the bits of `mask` set to the one-bit value `v`, without
// a branch on it.
uint8_t WithValue(uint8_t state, unsigned mask, unsigned v) {
  return static_cast<uint8_t>((state & ~mask) | (mask & (0u - v)));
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
    if (!toks.Next(tok)) Fail(toks.EndLine(), Tr("файл обрывается до $enddefinitions"));
    if (tok.empty() || tok[0] != '$')
      Fail(toks.Line(), first ? Tr("это не файл VCD: в начале %1", Quote(tok))
                              : Tr("в заголовке VCD ожидается ключевое слово, а не %1", Quote(tok)));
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
      if (w.size() < 4) Fail(line, Tr("в $var не хватает слов"));
      TVcdVar v;
      auto r = std::from_chars(w[1].data(), w[1].data() + w[1].size(), v.size);
      if (r.ec != std::errc() || r.ptr != w[1].data() + w[1].size() || v.size == 0)
        Fail(line, Tr("в $var размер не число: %1", Quote(w[1])));
      SplitReference(w, v.name, v.select, v.index);
      v.code = w[2];
      v.line = line;
      for (const auto& s : scopes) v.scope += (v.scope.empty() ? "" : ".") + s;
      if (h.vars.size() >= 100000) Fail(line, Tr("слишком много переменных"));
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
      Fail(v.line, Tr("сигнал «%1» есть в нескольких областях: %2; нужно имя с областью, например %3", name, listed,
                      Qualified(first)));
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
      if (!code) Fail(0, Tr("в файле нет однобитного сигнала «%1»", want));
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
  if (roles.empty()) Fail(h.end_line, Tr("в файле нет сигналов CTS, DSR, RI, DCD"));
  return roles;
}

// Identifier codes to their roles. Codes of one or two characters, which is
// what writers use, go by table for one-bit values, longer ones by hash.
class TVcdCodes {
 public:
  explicit TVcdCodes(const std::unordered_map<std::string, TVcdRole>& roles) : masks_(size_t{1} << 16, 0) {
    for (const auto& [code, role] : roles) {
      roles_.emplace(code, role);
      const uint8_t mask = role.ScalarMask();
      if (code.size() == 2) {
        masks_[Key(code[0], code[1])] = mask;
      } else if (code.size() == 1) {
        for (const char space : {' ', '\t', '\n', '\v', '\f', '\r'}) masks_[Key(code[0], space)] = mask;
      }
    }
  }

  const TVcdRole* Find(std::string_view code) const {
    scratch_.assign(code);
    auto it = roles_.find(scratch_);
    return it == roles_.end() ? nullptr : &it->second;
  }

  // The bits a one-bit value of `code` sets or clears; 0 for a code of no
  // role. `code` is a view into the input, where white space follows it, so
  // that a code of one or two characters is one look-up by its two bytes.
  uint8_t ScalarMask(std::string_view code) const {
    if (code.size() <= 2) return ScalarMask(code[0], code.data()[1]);
    const TVcdRole* role = Find(code);
    return role ? role->ScalarMask() : 0;
  }
  // The same for a code of one character and the white space after it, or
  // of two.
  uint8_t ScalarMask(char a, char b) const { return masks_[Key(a, b)]; }

 private:
  static size_t Key(char a, char b) {
    return static_cast<unsigned char>(a) | static_cast<size_t>(static_cast<unsigned char>(b)) << 8;
  }
  std::vector<uint8_t> masks_;
  std::unordered_map<std::string, TVcdRole> roles_;
  mutable std::string scratch_;
};

TTrace ReadVcd(std::istream& is, size_t start_line, size_t limit, const std::optional<TVcdLineChoice>& choice) {
  TVcdTokens toks(is, start_line);
  const TVcdHeader header = ReadVcdHeader(toks);
  const TTimescale timescale = header.timescale;
  const uint64_t max_stamp = MaxStamp(timescale);
  // Up to 2^53 a stamp is an exact double, and the unit an exact factor or
  // divisor, so that one operation rounds once.
  const bool divide = timescale.exp10 < 0;
  const double factor = divide ? static_cast<double>(Pow10(timescale.exp10) / timescale.mul)
                               : static_cast<double>(Pow10(timescale.exp10) * timescale.mul);
  bool byte_mode = false;
  const TVcdCodes codes(VcdRoles(header, choice, byte_mode));
  std::string_view tok;

  // Body.
  TTrace trace;
  trace.PreferHugePages();
  uint8_t state = 0;
  bool have_stamp = false;
  uint64_t stamp = 0;
  double stamp_us = 0;
  TLineMark stamp_line;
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
  auto code_after = [&](std::string_view value) {
    if (!toks.Next(tok))
      Fail(toks.EndLine(), Tr("файл обрывается: нет кода переменной после %1", Quote(std::string(value))));
    return tok;
  };
  auto new_stamp = [&](uint64_t v, const TLineMark& line) {
    if (have_stamp && v < stamp)
      Fail(line.Line(), Tr("время идёт назад: #%1 после #%2", ToChars(v), ToChars(stamp)));
    if (have_stamp && v == stamp) return;
    if (v > max_stamp)
      Fail(line.Line(), Tr("время #%1 слишком велико (больше %2 мкс)", ToChars(v), ToChars(kTraceFileMaxTimeUs)));
    const double us = v > (uint64_t{1} << 53) ? StampToUs(v, timescale)
                      : divide ? static_cast<double>(static_cast<int64_t>(v)) / factor
                               : static_cast<double>(static_cast<int64_t>(v)) * factor;
    close_stamp();
    have_stamp = true;
    stamp = v;
    stamp_us = us;
    stamp_line = line;
    assigned = false;
  };
  // Most of a body, as this program and most others write it: stamps and
  // one-bit changes with codes of one or two characters, read here straight
  // from the bytes after the last token. At anything else (keywords,
  // vectors, longer codes, words in error) the tokens go on from the last
  // word read here.
  auto plain_run = [&]() {
    const char* p = toks.After();
    const char* const reach = toks.Reach();
    const char* taken = p;
    size_t newlines = 0, taken_newlines = 0;  // since the last token
    size_t line = 0;                          // of the last token, once asked
    const auto line_now = [&] {
      if (!line) line = toks.Line();
      return line + newlines;
    };
    // Kept here rather than where the other steps can see them, so that
    // they stay in registers between stamps.
    uint8_t st = state;
    bool changed = assigned;
    for (;;) {
      while (p < reach && IsSpace(*p)) newlines += *p++ == '\n';
      if (p >= reach) break;
      const char* e;
      if (const unsigned v = kScalarValue[static_cast<unsigned char>(*p)]; v <= 1) {
        if (IsSpace(p[1])) break;
        if (IsSpace(p[2])) e = p + 2;
        else if (IsSpace(p[3])) e = p + 3;
        else break;
        const unsigned m = codes.ScalarMask(p[1], p[2]);
        st = WithValue(st, m, v);
        changed |= m != 0;
      } else if (*p == '#') {
        const size_t n = DigitRun(p + 1);
        e = p + 1 + n;
        if (n == 0 || n > 19 || !IsSpace(*e)) break;
        uint64_t v = 0;
        WholeNumber(std::string_view(p + 1, n), v);
        state = st;
        assigned = changed;
        new_stamp(v, TLineMark{line_now(), 0, 64});
        changed = assigned;
      } else {
        break;
      }
      p = taken = e;
      taken_newlines = newlines;
    }
    state = st;
    assigned = changed;
    if (taken != toks.After()) {
      newlines = taken_newlines;
      toks.SkipTo(taken, line_now());
    }
  };

  while (toks.Next(tok)) {
    const char c = tok[0];
    bool bit;
    // Scalar changes first, without a branch on their value: they are most
    // of a file.
    if (const unsigned v = kScalarValue[static_cast<unsigned char>(c)]; v <= 1 && tok.size() >= 2) {
      const unsigned m = codes.ScalarMask(tok.substr(1));
      state = WithValue(state, m, v);
      assigned |= m != 0;
    } else if (c == '#') {
      const TLineMark line = toks.Mark();
      uint64_t v = 0;
      if (!WholeNumber(tok.substr(1), v)) {
        auto r = std::from_chars(tok.data() + 1, tok.data() + tok.size(), v);
        if (r.ec == std::errc::result_out_of_range)
          Fail(line.Line(), Tr("время %1 слишком велико", Quote(std::string(tok))));
        if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || tok.size() < 2)
          Fail(line.Line(), Tr("время не целое число: %1", Quote(std::string(tok))));
      }
      new_stamp(v, line);
    } else if (c == '$') {
      if (tok == "$dumpvars" || tok == "$dumpall" || tok == "$dumpon" || tok == "$dumpoff" || tok == "$end") {
        // Their values are ordinary changes here.
      } else if (tok == "$comment") {
        toks.UntilEnd(tok, false);
      } else {
        Fail(toks.Line(), Tr("неожиданное ключевое слово %1", Quote(std::string(tok))));
      }
    } else if (c == 'b' || c == 'B') {
      const size_t line = toks.Line();
      unsigned value = 0;
      bool lsb = false;
      if (tok.size() < 2) Fail(line, Tr("пустое значение вектора"));
      for (size_t i = 1; i < tok.size(); ++i) {
        if (!VcdBit(tok[i], bit)) Fail(line, Tr("непонятное значение вектора %1", Quote(std::string(tok))));
        value = ((value << 1) | (bit ? 1u : 0u)) & 0xFFu;
        lsb = bit;
      }
      if (const TVcdRole* role = codes.Find(code_after(tok))) assign(*role, static_cast<uint8_t>(value), lsb);
    } else if (c == 'r' || c == 'R') {
      code_after(tok);  // real values belong to nothing this program shows
    } else {
      Fail(toks.Line(), Tr("непонятная запись %1", Quote(std::string(tok))));
    }
    plain_run();
  }
  close_stamp();

  if (!have_stamp && trace.empty()) Fail(toks.EndLine(), Tr("в файле нет ни одной отметки времени"));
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

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Digits with an optional point ('.', or also ',' when `comma`) at `p` as
// a double rounded once; where they end, or null when there are none, more
// than 19 or a value that way cannot promise (from_chars then decides). It
// reads on to the first byte that is neither, and 24 bytes from each run of
// digits, as the input buffers allow.
const char* ReadDecimal(const char* p, bool comma, double& out) {
  static constexpr auto kPow10 = [] {
    std::array<uint64_t, 20> pow{};
    uint64_t v = 1;
    for (auto& x : pow) x = std::exchange(v, v * 10);
    return pow;
  }();
  const size_t digits = DigitRun(p);
  uint64_t whole = 0, part = 0;
  if (digits > 19 || (digits && !WholeNumber(std::string_view(p, digits), whole))) return nullptr;
  p += digits;
  size_t fraction = 0;
  if (*p == '.' || (comma && *p == ',')) {
    ++p;
    fraction = DigitRun(p);
    if (digits + fraction > 19 || (fraction && !WholeNumber(std::string_view(p, fraction), part))) return nullptr;
    p += fraction;
  }
  // Up to 19 digits in all cannot overflow.
  if (digits + fraction == 0 || !ScaleDecimal(whole * kPow10[fraction] + part, -static_cast<int>(fraction), out))
    return nullptr;
  return p;
}

// A row as the writer makes it (a time of digits with a point, the state,
// the four levels, nothing else) read in one pass from the start of its
// line, which it may read 64 bytes of; the start of the next line, or null
// for any other row, which the general reading then takes, errors and all.
const char* FastRow(const char* p, char sep, double& time, unsigned& state) {
  p = ReadDecimal(p, sep != ',', time);
  if (!p || *p != sep) return nullptr;
  ++p;
  unsigned s = 0;
  const char* const start = p;
  for (; p - start < 3 && static_cast<unsigned>(*p - '0') < 10; ++p) s = s * 10 + static_cast<unsigned>(*p - '0');
  if (p == start || s > 255) return nullptr;
  for (unsigned k = 0; k < 4; ++k, p += 2)
    if (p[0] != sep || p[1] != static_cast<char>('0' + ((s >> (4 + k)) & 1))) return nullptr;
  if (*p == '\r') ++p;
  if (*p != '\n') return nullptr;
  state = s;
  return p + 1;
}

// Splits a row at `sep` into its fields, trimmed; false unless there are six.
bool SplitRow(std::string_view row, char sep, std::array<std::string_view, 6>& f) {
  size_t k = 0;
  const char* p = row.data();
  const char* const end = p + row.size();
  for (;;) {
    const char* q = p;
    while (q < end && *q != sep) ++q;
    if (k == f.size()) return false;
    f[k++] = Trim(std::string_view(p, static_cast<size_t>(q - p)));
    if (q == end) return k == f.size();
    p = q + 1;
  }
}

TTrace ReadCsv(std::istream& is, size_t start_line, size_t limit) {
  TLineInput in(is, start_line);
  std::string_view row;
  if (!in.Line(row)) Fail(start_line, Tr("файл пуст"));
  std::string line(row);
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  std::string header = AsciiLower(std::string(Trim(line)));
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
    Fail(start_line, Tr("не тот заголовок CSV: ожидается «%1», а в файле %2", kCsvHeader, Quote(line)));

  TTrace trace;
  trace.PreferHugePages();
  std::array<std::string_view, 6> f;
  double t = 0;
  unsigned s = 0;
  // Most rows go by the fast way, the rest (and those near the end of a
  // block) a line at a time.
  const auto fast_rows = [&] {
    const char* p = in.Pos();
    const char* const reach = in.Reach();
    const size_t line = in.LineNow();
    size_t rows = 0;
    for (const char* next; p < reach && (next = FastRow(p, sep, t, s)) && t <= kTraceFileMaxTimeUs &&
                           (trace.empty() || t >= trace.back().Time);
         p = next, ++rows)
      Append(trace, limit, t, s, line + rows);
    if (rows) in.SkipTo(p, rows);
  };
  for (fast_rows(); in.Line(row); fast_rows()) {
    const size_t n = in.LineAt();
    const auto quote_row = [&] { return Quote(std::string(row)); };
    // Blank, or only separators: a spreadsheet's empty rows.
    if (row.find_first_not_of(sep == '\t' ? std::string_view(" \t") : sep == ';' ? " \t;" : " \t,") ==
        std::string_view::npos)
      continue;
    if (!SplitRow(row, sep, f))
      Fail(n, Tr("ожидается 6 полей через %1, а в строке %2", sep == '\t' ? std::string(Tr("табуляцию")) : std::string(1, sep),
                 quote_row()));

    if (ReadDecimal(f[0].data(), sep != ',', t) != f[0].data() + f[0].size()) {
      std::string ts(f[0]);
      if (sep != ',')
        for (auto& ch : ts)
          if (ch == ',') ch = '.';
      auto r = std::from_chars(ts.data(), ts.data() + ts.size(), t);
      if (r.ec == std::errc::result_out_of_range) Fail(n, Tr("время %1 слишком велико", Quote(std::string(f[0]))));
      if (ts.empty() || r.ec != std::errc() || r.ptr != ts.data() + ts.size() || !std::isfinite(t))
        Fail(n, Tr("время не число: %1", Quote(std::string(f[0]))));
    }
    if (t > kTraceFileMaxTimeUs) Fail(n, Tr("время %1 слишком велико", Quote(std::string(f[0]))));
    if (t < 0) Fail(n, Tr("время отрицательно: %1", Quote(std::string(f[0]))));
    if (!trace.empty() && t < trace.back().Time)
      Fail(n, Tr("время идёт назад: %1 после %2", std::string(f[0]), ToChars(trace.back().Time)));

    auto rs = std::from_chars(f[1].data(), f[1].data() + f[1].size(), s);
    if (f[1].empty() || rs.ec != std::errc() || rs.ptr != f[1].data() + f[1].size() || s > 255)
      Fail(n, Tr("состояние не число 0..255: %1", Quote(std::string(f[1]))));
    for (int k = 0; k < 4; ++k) {
      const std::string_view lv = f[2 + static_cast<size_t>(k)];
      if (lv.size() != 1 || (lv[0] != '0' && lv[0] != '1'))
        Fail(n, Tr("уровень %1 не 0 и не 1: %2", kVcdLineNames[k], Quote(std::string(lv))));
      if ((lv[0] == '1') != ((s & kVcdLineBits[k]) != 0))
        Fail(n, Tr("уровень %1 не совпадает с состоянием %2", kVcdLineNames[k], std::string(f[1])));
    }
    Append(trace, limit, t, s, n);
  }
  if (trace.empty()) Fail(in.LineNow(), Tr("в файле нет записей"));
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

double TraceNsToTime(uint64_t ns) {
  double us;
  return ScaleDecimal(ns, -3, us) ? us : static_cast<double>(static_cast<Extended>(ns) / 1000);
}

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
    throw ETraceFileError(Tr("не ясен формат файла «%1»: нужно расширение .vcd или .csv", path), 0);
  CheckWritable(trace);  // before a temporary file appears
  if (const int refused = ReplaceRefusal(path)) throw ETraceFileError(CannotCreateFileMessage(path, refused), 0);

  std::string tmpl = path + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  auto fail = [&](int err) -> void {
    throw ETraceFileError(Tr("не удалось записать файл «%1»: %2", path, std::strerror(err)), 0);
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
  if (!is.rdbuf() || is.rdbuf()->sgetc() == EOF) Fail(line, Tr("файл пуст"));
  Fail(line, Tr("это не файл трассы: ожидается VCD или CSV"));
}

TTrace ReadTraceFile(const std::string& path, const std::optional<TVcdLineChoice>& lines) {
  return ReadTextFile<ETraceFileError>(path, "", [&](std::istream& is) {
    // A regular file is read where the kernel keeps it, without a copy.
    TMappedFile mapped(path);
    std::istream in_place(&mapped);
    return ReadTrace(mapped.Mapped() ? in_place : is, TTraceFormat::Auto, TraceFormatFromName(path),
                     kTraceFileMaxRecords, lines);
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
