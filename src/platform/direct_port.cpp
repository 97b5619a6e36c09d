/*
 * Grants a thread access to the eight ports from a base address and reports failures as translated
 * text. Every system call goes through the TPortSysCalls table, with stubs that report no x86
 * where port instructions are not built in. Open must succeed before AttachThread can grant the
 * same window to another thread, and that thread has to call DetachThread before Close, because
 * afterwards opened_ is false and nothing is revoked for it.
 */
#include "platform/direct_port.h"
#include "platform/i18n.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#include <unistd.h>
#define KESTROVA_PORT_IO 1
#endif

namespace kestrova {
namespace {

#ifdef KESTROVA_PORT_IO
int RealIoPerm(unsigned long from, unsigned long num, int on) {
  return ::ioperm(from, num, on) == 0 ? 0 : errno;
}
uint8_t RealInB(uint16_t port) {
  uint8_t v;
  __asm__ __volatile__("inb %w1, %b0" : "=a"(v) : "Nd"(port));
  return v;
}
void RealOutB(uint16_t port, uint8_t value) {
  __asm__ __volatile__("outb %b0, %w1" : : "a"(value), "Nd"(port));
}
bool RealIsX86() { return true; }
std::string RealProgramPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return Tr("<программа>");
  // readlink writes no terminating zero, so the string is built from the returned length.
  return std::string(buf, static_cast<size_t>(n));
}
#else
int RealIoPerm(unsigned long, unsigned long, int) { return ENOSYS; }
uint8_t RealInB(uint16_t) { return 0; }
void RealOutB(uint16_t, uint8_t) {}
bool RealIsX86() { return false; }
std::string RealProgramPath() { return Tr("<программа>"); }
#endif

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFFu);
  return buf;
}

}  // namespace

const TPortSysCalls& TPortSysCalls::Real() {
  static const TPortSysCalls sys{RealIoPerm, RealInB, RealOutB, RealIsX86, RealProgramPath};
  return sys;
}

TDirectPortBackend::TDirectPortBackend(const TPortSysCalls& sys) : sys_(sys) {}

int TDirectPortBackend::Permit(uint16_t base, bool on) {
  const unsigned long from = base;
  // The port space ends at 0xFFFF, so a window crossing it needs two calls. For base 0xFFFC, first
  // is 4: this grants FFFC to FFFF, and the second call grants the remaining 0 to 3.
  const unsigned long first = from + kWindow <= 0x10000 ? kWindow : 0x10000 - from;
  if (int err = sys_.IoPerm(from, first, on ? 1 : 0)) return err;
  if (first < kWindow) {
    if (int err = sys_.IoPerm(0, kWindow - first, on ? 1 : 0)) {
      // Takes back the first part, so that a failed grant does not leave half the window open to
      // the thread.
      if (on) sys_.IoPerm(from, first, 0);
      return err;
    }
  }
  return 0;
}

bool TDirectPortBackend::Open(uint16_t base) {
  // A window still open from an earlier call is revoked while base_ names it; after a failed Open
  // the backend is therefore closed, not on its old base.
  Close();
  const std::string range = Hex4(base) + "–" + Hex4(base + kWindow - 1u);
  if (!sys_.IsX86()) {
    error_ = Tr("Прямой доступ к портам ввода-вывода %1 невозможен: этот компьютер не относится к архитектуре x86.",
                range);
    return false;
  }
  if (int err = Permit(base, true)) {
    if (err == EPERM || err == EACCES) {
      error_ = Tr("Нет прав на доступ к портам ввода-вывода %1: программе нужна возможность CAP_SYS_RAWIO или права "
                  "root. Выдать её можно так: sudo setcap cap_sys_rawio+ep %2",
                  range, sys_.ProgramPath());
    } else {
      error_ = Tr("Не удалось получить доступ к портам ввода-вывода %1: %2", range, std::strerror(err));
    }
    return false;
  }
  base_ = base;
  opened_ = true;
  error_.clear();
  return true;
}

bool TDirectPortBackend::AttachThread() {
  if (!opened_) return false;
  if (int err = Permit(base_, true)) {
    error_ = Tr("Поток записи не получил доступа к портам ввода-вывода %1–%2: %3", Hex4(base_),
                Hex4(base_ + kWindow - 1u), std::strerror(err));
    return false;
  }
  return true;
}

void TDirectPortBackend::DetachThread() {
  if (opened_) Permit(base_, false);
}

// ioperm acts on the calling thread alone, so this revokes the window just for the thread that
// runs it. Repeated calls do nothing.
void TDirectPortBackend::Close() {
  if (!opened_) return;
  Permit(base_, false);
  opened_ = false;
}

}  // namespace kestrova
