#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/i18n.h"
#include "platform/numeric.h"
#include "platform/settings_location.h"

namespace {

volatile std::sig_atomic_t g_interrupt = 0;

// The first Ctrl+C asks the capture to stop; a second one ends the program.
extern "C" void OnInterrupt(int) {
  if (g_interrupt) {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    return;
  }
  g_interrupt = 1;
}

std::string ExecutableFolder() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  const std::string path(buf, size_t(n));
  return path.substr(0, path.find_last_of('/'));
}

}  // namespace

int main(int argc, char** argv) {
  kestrova::InitDecimalSeparatorFromLocale();  // grid captions as the window writes them
  // The window's settings file names the language too; --lang overrides it.
  kestrova::SetLanguage(kestrova::ChooseLanguage(kestrova::SettingsFilePath(ExecutableFolder(), getenv), getenv));
  std::signal(SIGINT, OnInterrupt);
  const std::vector<std::string> args(argv + 1, argv + argc);
  kestrova::cli::TCliSystem sys;
  sys.Interrupt = &g_interrupt;
  sys.ErrIsTerminal = isatty(STDERR_FILENO) != 0;
  sys.Sched = &kestrova::TSchedSysCalls::Real();
  return kestrova::cli::RunCli(args, std::cout, std::cerr, sys);
}
