#include "platform/ini_file.h"
#include "platform/write_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/numeric.h"

namespace kestrova {

bool TryStrToInt(const std::string& text, int32_t& out) {
  size_t i = 0;
  const size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < n && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return false;
  // Hexadecimal spans the whole 32 bits, so a colour or "$FFFFFFFF" reads as
  // its bit pattern; decimal is the signed range and nothing beyond it.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t v = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    v = v * (hex ? 16 : 10) + d;
    if (v > limit) return false;
  }
  uint32_t bits = static_cast<uint32_t>(v);
  if (negative) bits = 0u - bits;
  out = static_cast<int32_t>(bits);
  return true;
}

namespace ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

enum class Kind { Other, Section, Entry };

struct Line {
  size_t begin = 0;   // first byte of the line
  size_t content = 0; // bytes before the line break
  size_t eol = 0;     // 0 (last line), 1 (LF) or 2 (CR LF)
  Kind kind = Kind::Other;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // entry value, trimmed, quotes not yet removed
  size_t end() const { return begin + content + eol; }
};

std::vector<Line> Parse(const std::string& text) {
  std::vector<Line> lines;
  const std::string_view all(text);
  size_t pos = 0;
  while (pos < all.size()) {
    Line l;
    l.begin = pos;
    const size_t nl = all.find('\n', pos);
    if (nl == std::string_view::npos) {
      l.content = all.size() - pos;
      pos = all.size();
    } else {
      const bool crlf = nl > pos && all[nl - 1] == '\r';
      l.content = nl - pos - (crlf ? 1 : 0);
      l.eol = crlf ? 2 : 1;
      pos = nl + 1;
    }
    const std::string_view body = Trim(all.substr(l.begin, l.content));
    if (!body.empty() && body[0] == '[') {
      const size_t close = body.find(']');
      l.kind = Kind::Section;
      l.name = Trim(body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (!body.empty() && body[0] != ';') {
      const size_t eq = body.find('=');
      if (eq != std::string_view::npos) {
        l.name = Trim(body.substr(0, eq));
        l.value = Trim(body.substr(eq + 1));
        // "=value" names no key; it stays as an unknown line.
        if (!l.name.empty()) l.kind = Kind::Entry;
      }
    }
    lines.push_back(l);
  }
  return lines;
}

std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// Index of the first section header with that name, or lines.size().
size_t FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Kind::Section && SameName(lines[i].name, section)) return i;
  return lines.size();
}

}  // namespace

std::optional<std::string> FindValue(const std::string& text, const std::string& section, const std::string& key) {
  const std::string_view s = Trim(section), k = Trim(key);
  const std::vector<Line> lines = Parse(text);
  for (size_t i = FindSection(lines, s) + 1; i < lines.size(); ++i) {
    if (lines[i].kind == Kind::Section) break;
    if (lines[i].kind == Kind::Entry && SameName(lines[i].name, k)) return Unquote(lines[i].value);
  }
  return std::nullopt;
}

bool CanStore(const std::string& section, const std::string& key, const std::string& value) {
  const std::string_view s = Trim(section), k = Trim(key);
  auto breaks = [](std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; };
  if (s.empty() || k.empty() || breaks(s) || breaks(k) || breaks(value)) return false;
  if (s.find(']') != std::string_view::npos) return false;
  return k.find('=') == std::string_view::npos && k[0] != '[' && k[0] != ';';
}

std::string SetValue(const std::string& text, const std::string& section, const std::string& key,
                     const std::string& value) {
  const std::string_view s = Trim(section), k = Trim(key);
  const std::vector<Line> lines = Parse(text);
  // New lines take the break style the file already uses.
  const char* eol = "\n";
  for (const Line& l : lines)
    if (l.eol) {
      eol = l.eol == 2 ? "\r\n" : "\n";
      break;
    }

  // Puts `added` (lines joined by eol, no trailing break) after the line that
  // ends at `pos`; a file without a final line break stays without one.
  auto insertAt = [&](size_t pos, const std::string& added) {
    std::string out;
    out.reserve(text.size() + added.size() + 4);
    if (pos == text.size() && !text.empty() && text.back() != '\n') {
      out.append(text).append(eol).append(added);
    } else {
      out.append(text, 0, pos).append(added).append(eol).append(text, pos, std::string::npos);
    }
    return out;
  };

  const size_t h = FindSection(lines, s);
  if (h == lines.size()) {
    std::string added = "[";
    added.append(s).append("]").append(eol).append(k).append("=").append(value);
    return insertAt(text.size(), added);
  }
  size_t last = h;
  for (size_t i = h + 1; i < lines.size() && lines[i].kind != Kind::Section; ++i) {
    const Line& l = lines[i];
    if (l.kind != Kind::Entry) continue;
    if (SameName(l.name, k)) {
      std::string out = text.substr(0, l.begin);
      out += l.name;
      out += '=';
      out += value;
      out.append(text, l.begin + l.content, std::string::npos);
      return out;
    }
    last = i;
  }
  return insertAt(lines[last].end(), std::string(k) + "=" + value);
}

}  // namespace ini

namespace {

enum class LoadResult { Ok, Missing, Failed };

LoadResult LoadFile(const std::string& path, std::string& out) {
  out.clear();
  // Non-blocking so a FIFO in the file's place cannot stall the open; only a
  // plain file is read, as a device could feed bytes for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return LoadResult::Failed;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ::close(fd);
      return LoadResult::Failed;
    }
  }
  ::close(fd);
  return LoadResult::Ok;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else return false;
  }
  return true;
}

// Writes the whole text beside the file and renames it over the old one, so
// a full disk or a crash half-way leaves the old file as it was.
bool ReplaceFile(const std::string& path, const std::string& data, const struct stat* old) {
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  struct stat st;
  // Only a plain file is ours to fill and to remove on failure.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bool ok = regular;
  if (ok && old) ::fchmod(fd, old->st_mode & 07777);
  ok = ok && WriteAll(fd, data) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    if (regular) ::unlink(tmp.c_str());
    return false;
  }
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace

TIniFile::TIniFile(const std::string& fileName) : FFileName(fileName) {
  try {
    if (!fileName.empty()) FFileName = std::filesystem::absolute(fileName).string();
  } catch (const std::exception&) {
    // Without a working directory the name stays as given.
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  std::string text;
  if (LoadFile(FFileName, text) != LoadResult::Ok) return def;
  return ini::FindValue(text, section, key).value_or(def);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  int32_t v;
  return TryStrToInt(ReadString(section, key, ""), v) ? v : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  Extended v;
  if (!TryStrToFloat(ReadString(section, key, ""), v)) return def;
  const double d = static_cast<double>(v);
  return std::isfinite(d) ? d : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if (!ini::CanStore(section, key, value)) throw EIniFileError(FFileName);
  // A link is followed so the settings stay where it points.
  std::string target = FFileName;
  if (char* real = ::realpath(FFileName.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  std::string text;
  struct stat old;
  const LoadResult loaded = LoadFile(target, text);
  // An unreadable file must not be replaced by one that lacks its content.
  if (loaded == LoadResult::Failed) throw EIniFileError(FFileName);
  const bool exists = loaded == LoadResult::Ok && ::stat(target.c_str(), &old) == 0;
  // A file marked read-only is not rewritten behind the user's back.
  if (exists && ReplaceRefusal(target) != 0) throw EIniFileError(FFileName);
  if (!ReplaceFile(target, ini::SetValue(text, section, key, value), exists ? &old : nullptr))
    throw EIniFileError(FFileName);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FloatToStr(value));
}

}  // namespace kestrova
