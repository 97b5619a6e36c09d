// The settings file: the window's load and save, run on any file. A save
// keeps byte for byte every line but those of the keys it writes, leaves
// every other entry reading as before, writes what a second load reads
// back, and a second load and save changes nothing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "display/display_settings.h"
#include "fuzz_target.h"
#include "platform/ascii_text.h"
#include "platform/ini_file.h"
#include "platform/numeric.h"

namespace {

using namespace kestrova;
using fuzz::Require;
namespace fs = std::filesystem;

// A file of its own for each process, in $TMPDIR, else in memory where the
// system has it: every write of the settings file syncs it to disk.
const std::string& FilePath() {
  static const std::string path = [] {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string base = tmpdir && *tmpdir                  ? tmpdir
                       : access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                         : fs::temp_directory_path().string();
    std::string tmpl = base + "/kestrova-fuzz-ini-XXXXXX";
    Require(mkdtemp(tmpl.data()) != nullptr, "no temporary folder");
    static const std::string dir = tmpl;
    std::atexit([] { std::error_code ec; fs::remove_all(dir, ec); });
    return dir + "/Kestrova.ini";
  }();
  return path;
}

std::string Contents(const std::string& path) {
  std::ifstream is(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(is), {});
}

struct TWrite {
  std::string Section, Key, Value;
};

// What closing the window writes after a start on that file, no control
// touched; no device beyond COM4 is present.
std::vector<TWrite> SaveAfterLoad(const TIniFile& ini) {
  static constexpr const char* kLines[4] = {"CTS", "DSR", "RI", "DCD"};
  const TDiagramSettings shown = DisplaySettingsFromIni(ini);
  const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  std::vector<TWrite> w;
  const int com = ini.ReadInteger("main", "com_num", 0);
  w.push_back({"main", "com_num", std::to_string(com >= 0 && com < 4 ? com : -1)});
  if (!ini.ReadString("main", "device", "").empty()) w.push_back({"main", "device", ""});
  w.push_back({"main", "CaptureTime", FloatToStr(SpinFieldValue(ini.ReadFloat("main", "CaptureTime", 10), kCaptureTimeRange))});
  w.push_back({"main", "PixPmsSpin", FloatToStr(shown.PixPmsSpin)});
  w.push_back({"main", "PixPmsDiv", FloatToStr(shown.PixPmsDiv)});
  w.push_back({"main", "ShowGrid", flag(shown.ShowGrid)});
  w.push_back({"main", "VGridCap", flag(shown.VGridCap)});
  w.push_back({"main", "VGridEven", flag(shown.VGridEven)});
  w.push_back({"main", "VGridSp", FloatToStr(shown.VGridSp)});
  for (const char* key : {"HoldRTS", "HoldDTR", "UseTSC"}) w.push_back({"main", key, flag(ini.ReadBool("main", key, false))});
  for (int k = 0; k < 4; ++k) w.push_back({"main", std::string("Show") + kLines[k], flag(shown.Enabled[k])});
  for (int k = 0; k < 4; ++k) w.push_back({"main", std::string("Inv") + kLines[k], flag(shown.Inv[k])});
  for (int k = 0; k < 4; ++k) {
    const std::string key = std::string("Wait") + kLines[k];
    w.push_back({"main", key, flag(ini.ReadBool("main", key, k == 3))});
  }
  for (int k = 0; k < 4; ++k)
    w.push_back({"colors", std::string(kLines[k]) + "Color", std::to_string(static_cast<int32_t>(shown.Colors[k]))});
  w.push_back({"main", "GridIn", shown.GridInMCS ? "mcs" : "ms"});
  w.push_back({"Window", "State", ini.ReadString("Window", "State", "wsNormal") != "wsNormal" ? "wsMaximized" : "wsNormal"});
  return w;
}

void PutFile(const std::string& text) {
  std::ofstream os(FilePath(), std::ios::binary | std::ios::trunc);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  Require(static_cast<bool>(os), "the text cannot be put into a file");
}

// The load from the file, and the save of what it read. Every write goes to
// the file on its own, so the writes after the first are made on the text
// as the file would hold it: the first one checks that they agree.
std::string LoadAndSave(const std::string& text, std::vector<TWrite>& writes) {
  PutFile(text);
  TIniFile ini(FilePath());
  writes = SaveAfterLoad(ini);
  std::string saved = text;
  for (const auto& w : writes) {
    Require(ini::CanStore(w.Section, w.Key, w.Value), "the save cannot store [" + w.Section + "] " + w.Key);
    saved = ini::SetValue(saved, w.Section, w.Key, w.Value);
    if (&w != &writes.front()) continue;
    try {
      ini.WriteString(w.Section, w.Key, w.Value);
    } catch (const EIniFileError& e) {
      throw fuzz::EBroken(std::string("the save fails: ") + e.what());
    }
    Require(Contents(FilePath()) == saved, "the file written is not the text stored");
  }
  return saved;
}

// Physical lines, each with its line break.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string::npos ? text.size() : nl + 1;
    out.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

std::string Trimmed(std::string s) {
  const char* blanks = " \t\r\n";
  s.erase(0, std::min(s.find_first_not_of(blanks), s.size()));
  s.erase(s.find_last_not_of(blanks) + 1);
  return s;
}

// A plain reading of the lines, independent of the reader: the section a
// line stands in and the name before its "=". Loose on purpose: it may call
// too many lines entries, which only spares them the byte-for-byte check.
struct TLineRole {
  std::string Section;  // lower case
  std::optional<std::string> Key;
  bool Header = false;
};

std::vector<TLineRole> Roles(const std::vector<std::string>& lines) {
  std::vector<TLineRole> roles;
  std::string section;
  for (const auto& line : lines) {
    const std::string body = Trimmed(line);
    TLineRole r;
    if (!body.empty() && body[0] == '[') {
      section = AsciiLower(Trimmed(body.substr(1, body.find(']') == std::string::npos ? std::string::npos : body.find(']') - 1)));
      r.Header = true;
    } else if (const size_t eq = body.find('='); eq != std::string::npos && body[0] != ';') {
      r.Key = AsciiLower(Trimmed(body.substr(0, eq)));
    }
    r.Section = section;
    roles.push_back(r);
  }
  return roles;
}

void FuzzOne(std::string_view input) {
  const std::string before(input);
  std::vector<TWrite> writes;
  const std::string after = LoadAndSave(before, writes);

  std::set<std::pair<std::string, std::string>> written;
  std::set<std::string> sections;
  for (const auto& w : writes) {
    written.insert({AsciiLower(w.Section), AsciiLower(w.Key)});
    sections.insert(AsciiLower(w.Section));
    Require(ini::FindValue(after, w.Section, w.Key) == w.Value, "[" + w.Section + "] " + w.Key + " does not read back as " + w.Value);
  }

  const std::vector<std::string> old_lines = Lines(before), new_lines = Lines(after);
  const std::vector<TLineRole> roles = Roles(old_lines);
  std::vector<bool> matched(new_lines.size(), false);
  size_t next = 0;
  for (size_t i = 0; i < old_lines.size(); ++i) {
    const TLineRole& r = roles[i];
    if (r.Key && written.count({r.Section, *r.Key})) continue;
    if (r.Key) {
      Require(ini::FindValue(before, r.Section, *r.Key) == ini::FindValue(after, r.Section, *r.Key),
              "[" + r.Section + "] " + *r.Key + " reads otherwise after the save");
    }
    // Only a last line without a break may gain one.
    const std::string& old_line = old_lines[i];
    const bool last_open = i + 1 == old_lines.size() && old_line.back() != '\n';
    const auto kept = [&](const std::string& line) {
      if (line == old_line) return true;
      return last_open && line.size() > old_line.size() && line.compare(0, old_line.size(), old_line) == 0 &&
             Trimmed(line.substr(old_line.size())).empty();
    };
    while (next < new_lines.size() && !kept(new_lines[next])) ++next;
    Require(next < new_lines.size(), "line " + std::to_string(i + 1) + " is not kept byte for byte");
    matched[next++] = true;
  }
  // Nothing else appears but the entries written and their sections.
  const std::vector<TLineRole> new_roles = Roles(new_lines);
  for (size_t j = 0; j < new_lines.size(); ++j) {
    if (matched[j]) continue;
    const TLineRole& r = new_roles[j];
    Require((r.Header && sections.count(r.Section)) || (r.Key && written.count({r.Section, *r.Key})),
            "the save adds a line that it does not write: " + new_lines[j]);
  }

  std::vector<TWrite> again;
  Require(LoadAndSave(after, again) == after, "a second load and save changes the file");
  for (const auto& a : again)
    for (const auto& w : writes)
      if (a.Section == w.Section && a.Key == w.Key)
        Require(a.Value == w.Value, "a second load reads [" + w.Section + "] " + w.Key + " as " + a.Value +
                                        ", saved as " + w.Value);
}

}  // namespace

KESTROVA_FUZZ_ENTRY
