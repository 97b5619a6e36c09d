// Build-time helper for the translations, so that the core and the command
// line get their English from the same .ts file as the window without Qt.
//   ts_table table FILE.ts OUT.cpp   the finished translations as a C++ table
//   ts_table check FILE.ts           lists every text without a usable
//                                    translation; exit 1 when there is one
//   ts_table embed FILE OUT.cpp NAME the file's bytes as NAME, NAME_size
//   ts_table literals DIR            lists every Russian string literal of
//                                    the C++ files below DIR that no
//                                    translation call takes; exit 1 if any
// The reader knows the subset of XML that lupdate writes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TMessage {
  std::string Context, Source, Translation, Type;  // Type: "", "unfinished", "vanished", "obsolete"
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const size_t semi = s.find(';', i);
    if (semi == std::string::npos) throw std::runtime_error("bad entity in " + s);
    const std::string name = s.substr(i + 1, semi - i - 1);
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#')
      AppendUtf8(out, name[1] == 'x' ? std::stoul(name.substr(2), nullptr, 16) : std::stoul(name.substr(1)));
    else throw std::runtime_error("unknown entity &" + name + ";");
    i = semi;
  }
  return out;
}

std::string Attribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return {};
  const size_t start = at + name.size() + 3;
  return Unescape(tag.substr(start, tag.find('"', start) - start));
}

std::vector<TMessage> ParseTs(const std::string& xml) {
  std::vector<TMessage> out;
  std::string context;
  TMessage msg;
  std::string* text = nullptr;  // the element whose characters are being collected
  std::string raw;
  for (size_t i = 0; i < xml.size();) {
    if (xml[i] != '<') {
      const size_t next = xml.find('<', i);
      if (text) raw += xml.substr(i, next - i);
      i = next == std::string::npos ? xml.size() : next;
      continue;
    }
    if (xml.compare(i, 4, "<!--") == 0) {
      i = xml.find("-->", i) + 3;
      continue;
    }
    const size_t close = xml.find('>', i);
    if (close == std::string::npos) throw std::runtime_error("unterminated tag");
    const std::string tag = xml.substr(i, close + 1 - i);
    i = close + 1;
    const bool end = tag[1] == '/';
    const bool empty = tag[tag.size() - 2] == '/';
    const size_t name_end = tag.find_first_of(" />", 1 + end);
    const std::string name = tag.substr(1 + end, name_end - 1 - end);
    if (end) {
      if (text && (name == "name" || name == "source" || name == "translation")) {
        *text = Unescape(raw);
        text = nullptr;
      } else if (name == "message") {
        msg.Context = context;
        out.push_back(msg);
      }
      continue;
    }
    if (name == "message") {
      msg = TMessage();
    } else if (name == "name" || name == "source" || name == "translation") {
      std::string* target = name == "name" ? &context : name == "source" ? &msg.Source : &msg.Translation;
      if (name == "translation") msg.Type = Attribute(tag, "type");
      raw.clear();
      if (empty) target->clear();
      else text = target;
    }
  }
  return out;
}

bool Finished(const TMessage& m) { return m.Type.empty() && !m.Translation.empty(); }
bool Current(const TMessage& m) { return m.Type != "vanished" && m.Type != "obsolete"; }

std::set<char> Placeholders(const std::string& s) {
  std::set<char> out;
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '%' && s[i + 1] >= '1' && s[i + 1] <= '9') out.insert(s[i + 1]);
  return out;
}

bool HasCyrillic(const std::string& s) {
  // U+0400..U+04FF are the UTF-8 lead bytes 0xD0..0xD3.
  return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0xD0 && uint8_t(c) <= 0xD3; });
}

std::string CString(const std::string& s) {
  std::string out = "\"";
  char buf[8];
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += char(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

void WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    if (in && s.str() == text) return;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

int Table(const std::string& ts, const std::string& cpp) {
  std::map<std::string, std::string> table;  // sorted bytewise, as strcmp compares
  for (const TMessage& m : ParseTs(ReadAll(ts)))
    if (Current(m) && Finished(m)) table.emplace(m.Source, m.Translation);
  std::ostringstream o;
  o << "// Made from " << ts.substr(ts.find_last_of('/') + 1) << " by ts_table; do not edit.\n"
    << "#include \"platform/i18n.h\"\n\nnamespace kestrova::i18n {\n\nconst TEntry kEnglish[] = {\n";
  for (const auto& [ru, en] : table) o << "  {" << CString(ru) << ",\n   " << CString(en) << "},\n";
  if (table.empty()) o << "  {\"\", \"\"},\n";
  o << "};\nconst size_t kEnglishCount = " << table.size() << ";\n\n}  // namespace kestrova::i18n\n";
  WriteIfChanged(cpp, o.str());
  return 0;
}

int Check(const std::string& ts) {
  int problems = 0;
  const auto report = [&](const TMessage& m, const char* what) {
    std::cerr << ts << ": " << what << " [" << m.Context << "]: \"" << m.Source << "\"\n";
    ++problems;
  };
  for (const TMessage& m : ParseTs(ReadAll(ts))) {
    if (!Current(m)) continue;
    if (!Finished(m)) report(m, "no finished translation");
    else if (HasCyrillic(m.Translation)) report(m, "Cyrillic left in the translation");
    else if (Placeholders(m.Source) != Placeholders(m.Translation)) report(m, "placeholders differ in the translation");
  }
  if (problems) std::cerr << problems << " text(s) lack a usable English translation.\n";
  return problems ? 1 : 0;
}

int Embed(const std::string& file, const std::string& cpp, const std::string& name) {
  const std::string bytes = ReadAll(file);
  std::ostringstream o;
  o << "// Made from " << file.substr(file.find_last_of('/') + 1) << " by ts_table; do not edit.\n"
    << "#include <cstddef>\n\nextern const unsigned char " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) o << (i % 16 ? " " : "\n  ") << int(uint8_t(bytes[i])) << ",";
  o << "\n  0};\nextern const std::size_t " << name << "_size = " << bytes.size() << ";\n";
  WriteIfChanged(cpp, o.str());
  return 0;
}

// Whether `before` (the code up to a run of literals) ends in the opening of
// a translation call: Tr( tr( translate("context", and the like.
bool OpensTranslation(std::string before) {
  const auto trim = [&] {
    while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) before.pop_back();
  };
  trim();
  if (before.empty()) return false;
  if (before.back() == ',') {  // translate("context", "text") and QT_TRANSLATE_NOOP
    before.pop_back();
    trim();
    if (before.empty() || before.back() != '"') return false;
    const size_t open = before.rfind('"', before.size() - 2);
    if (open == std::string::npos) return false;
    before.resize(open);
    trim();
  }
  if (before.empty() || before.back() != '(') return false;
  before.pop_back();
  trim();
  size_t start = before.size();
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(before[start - 1])) || before[start - 1] == '_')) --start;
  const std::string name = before.substr(start);
  for (const char* call : {"Tr", "tr", "translate", "TrNoop", "KT", "QT_TR_NOOP", "QT_TRANSLATE_NOOP"})
    if (name == call) return true;
  return false;
}

int Literals(const std::string& dir) {
  int problems = 0;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    const std::string code = ReadAll(path.string());
    size_t run_start = std::string::npos;  // where the current run of adjacent literals began
    bool run_russian = false;
    const auto end_run = [&] {
      if (run_start != std::string::npos && run_russian && !OpensTranslation(code.substr(0, run_start))) {
        std::cerr << path.string() << ":" << 1 + std::count(code.begin(), code.begin() + run_start, '\n')
                  << ": Russian text outside Tr/tr: " << code.substr(run_start, 60) << "\n";
        ++problems;
      }
      run_start = std::string::npos;
      run_russian = false;
    };
    for (size_t i = 0; i < code.size();) {
      const char c = code[i];
      if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
        i = code.find('\n', i);
        if (i == std::string::npos) i = code.size();
      } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
        i = code.find("*/", i + 2);
        i = i == std::string::npos ? code.size() : i + 2;
      } else if (c == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(code[i - 1])) && i + 2 < code.size() &&
                 std::isalnum(static_cast<unsigned char>(code[i + 1])) && code[i + 2] != '\'') {
        ++i;  // a digit separator, as in 1'000'000
      } else if (c == '"' || c == '\'') {
        const bool raw = c == '"' && i > 0 && code[i - 1] == 'R';
        size_t j = i + 1;
        if (raw) {
          const size_t paren = code.find('(', j);
          const std::string close = ")" + code.substr(j, paren - j) + "\"";
          j = code.find(close, paren);
          j = j == std::string::npos ? code.size() : j + close.size();
        } else {
          while (j < code.size() && code[j] != c) j += code[j] == '\\' ? 2 : 1;
          ++j;
        }
        if (c == '"') {
          if (run_start == std::string::npos) run_start = i;
          run_russian = run_russian || HasCyrillic(code.substr(i, j - i));
        }
        i = j;
      } else {
        if (!std::isspace(static_cast<unsigned char>(c))) end_run();
        ++i;
      }
    }
    end_run();
  }
  if (problems) std::cerr << problems << " Russian text(s) would be shown untranslated.\n";
  return problems ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  try {
    if (a.size() == 3 && a[0] == "table") return Table(a[1], a[2]);
    if (a.size() == 2 && a[0] == "check") return Check(a[1]);
    if (a.size() == 4 && a[0] == "embed") return Embed(a[1], a[2], a[3]);
    if (a.size() == 2 && a[0] == "literals") return Literals(a[1]);
  } catch (const std::exception& e) {
    std::cerr << "ts_table: " << e.what() << "\n";
    return 2;
  }
  std::cerr << "usage: ts_table table FILE.ts OUT.cpp | check FILE.ts | embed FILE OUT.cpp NAME | literals DIR\n";
  return 2;
}
