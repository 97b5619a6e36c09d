#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/numeric.h"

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

}  // namespace

int main(int argc, char** argv) {
  kestrova::InitDecimalSeparatorFromLocale();  // grid captions as the window writes them
  std::signal(SIGINT, OnInterrupt);
  const std::vector<std::string> args(argv + 1, argv + argc);
  kestrova::cli::TCliSystem sys;
  sys.Interrupt = &g_interrupt;
  sys.ErrIsTerminal = isatty(STDERR_FILENO) != 0;
  sys.Sched = &kestrova::TSchedSysCalls::Real();
  return kestrova::cli::RunCli(args, std::cout, std::cerr, sys);
}
