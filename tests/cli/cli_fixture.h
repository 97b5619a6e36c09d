#pragma once
// Runs the command line in-process in a fresh temporary folder, with a
// system whose every call outside the process fails the test: no test may
// reach a port or a device of the machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace kestrova::cli {

namespace guard {
inline int IoPerm(unsigned long, unsigned long, int) {
  ADD_FAILURE() << "ioperm reached";
  return EPERM;
}
inline uint8_t InB(uint16_t) {
  ADD_FAILURE() << "inb reached";
  return 0;
}
inline void OutB(uint16_t, uint8_t) { ADD_FAILURE() << "outb reached"; }
inline bool IsX86() { return true; }
inline std::string ProgramPath() { return "/opt/kestrova/kestrova-cli"; }
inline const TPortSysCalls kPortSys{IoPerm, InB, OutB, IsX86, ProgramPath};

inline int Open(const char* path, int) {
  ADD_FAILURE() << "open of " << path << " reached";
  errno = ENOENT;
  return -1;
}
inline int Close(int) { return 0; }
inline int IoctlInt(int, unsigned long, int*) { return -1; }
inline int IoctlNone(int, unsigned long) { return -1; }
inline int TcGetAttr(int, termios*) { return -1; }
inline int TcSetAttr(int, int, const termios*) { return -1; }
inline int Flock(int, int) { return -1; }
inline const TTySysCalls kTtySys{Open, Close, IoctlInt, IoctlNone, TcGetAttr, TcSetAttr, Flock};

// Names no device of the machine.
inline std::string ComPath(const std::string& name) { return "/nonexistent/kestrova-test/" + name; }
}  // namespace guard

class CliFixture {
 public:
  CliFixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrova-cli-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "no temporary folder";
    dir_ = tmpl;
    sys.PortSys = &guard::kPortSys;
    sys.TtySys = &guard::kTtySys;
    sys.ComPath = guard::ComPath;
  }
  ~CliFixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  // Every name in the folder, temporary files of a failed save included.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }
  static std::string Read(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    std::ostringstream os;
    os << is.rdbuf();
    return os.str();
  }

  int Cli(const std::vector<std::string>& args) {
    std::ostringstream o, e;
    const int code = RunCli(args, o, e, sys);
    out = o.str();
    err = e.str();
    return code;
  }

  TCliSystem sys;
  std::string out, err;

 private:
  std::filesystem::path dir_;
};

}  // namespace kestrova::cli
