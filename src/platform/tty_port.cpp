#include "platform/tty_port.h"
#include "platform/i18n.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrova {
namespace {

int RealOpen(const char* path, int flags) { return ::open(path, flags); }
int RealClose(int fd) { return ::close(fd); }
int RealIoctlInt(int fd, unsigned long request, int* arg) { return ::ioctl(fd, request, arg); }
int RealIoctlNone(int fd, unsigned long request) { return ::ioctl(fd, request); }
int RealTcGetAttr(int fd, termios* t) { return ::tcgetattr(fd, t); }
int RealTcSetAttr(int fd, int when, const termios* t) { return ::tcsetattr(fd, when, t); }
int RealFlock(int fd, int operation) { return ::flock(fd, operation); }

constexpr uint8_t kLcrDlab = 0x80;
constexpr uint8_t kLcrBreak = 0x40;
// Word length, stop bits and parity: what termios can express.
constexpr uint8_t kLcrFormat = 0x3F;

// MCR bits the backend drives. OUT2 is left to the driver: on PC UARTs it
// gates the interrupt line the driver depends on.
constexpr uint8_t kMcrDriven = 0x01 | 0x02 | 0x04 | 0x10;

struct SpeedEntry {
  unsigned baud;
  speed_t speed;
};
constexpr SpeedEntry kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

speed_t SpeedFor(unsigned baud) {
  for (const auto& e : kSpeeds)
    if (e.baud == baud) return e.speed;
  return B115200;
}

unsigned BaudFor(speed_t speed) {
  for (const auto& e : kSpeeds)
    if (e.speed == speed) return e.baud;
  return 0;
}

int McrToTiocm(uint8_t mcr) {
  int bits = 0;
  if (mcr & 0x01) bits |= TIOCM_DTR;
  if (mcr & 0x02) bits |= TIOCM_RTS;
  if (mcr & 0x04) bits |= kTiocmOut1;
  if (mcr & 0x08) bits |= kTiocmOut2;
  if (mcr & 0x10) bits |= kTiocmLoop;
  return bits;
}

uint8_t TiocmToMcr(int bits) {
  uint8_t mcr = 0;
  if (bits & TIOCM_DTR) mcr |= 0x01;
  if (bits & TIOCM_RTS) mcr |= 0x02;
  if (bits & kTiocmOut1) mcr |= 0x04;
  if (bits & kTiocmOut2) mcr |= 0x08;
  if (bits & kTiocmLoop) mcr |= 0x10;
  return mcr;
}

uint8_t TiocmToStatus(int bits) {
  uint8_t msr = 0;
  if (bits & TIOCM_CTS) msr |= 0x10;
  if (bits & TIOCM_DSR) msr |= 0x20;
  if (bits & TIOCM_RNG) msr |= 0x40;
  if (bits & TIOCM_CAR) msr |= 0x80;
  return msr;
}

uint8_t LcrFromCflag(tcflag_t c) {
  uint8_t lcr = 0;
  switch (c & CSIZE) {
    case CS5: lcr = 0; break;
    case CS6: lcr = 1; break;
    case CS7: lcr = 2; break;
    default: lcr = 3; break;
  }
  if (c & CSTOPB) lcr |= 0x04;
  if (c & PARENB) {
    lcr |= 0x08;
    if (!(c & PARODD)) lcr |= 0x10;
    if (c & CMSPAR) lcr |= 0x20;
  }
  return lcr;
}

void CflagFromLcr(uint8_t lcr, tcflag_t& c) {
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  c &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
  c |= kSizes[lcr & 0x03];
  if (lcr & 0x04) c |= CSTOPB;
  if (lcr & 0x08) {
    c |= PARENB;
    if (!(lcr & 0x10)) c |= PARODD;
    if (lcr & 0x20) c |= CMSPAR;
  }
}

std::string OpenErrorText(const std::string& device, int err) {
  switch (err) {
    case ENOENT:
      return Tr("Устройство %1 не найдено", device);
    case ENXIO:
    case ENODEV:
      return Tr("За устройством %1 нет последовательного порта", device);
    case EACCES:
    case EPERM:
      return Tr("Нет прав на доступ к %1: добавьте пользователя в группу dialout и войдите в систему заново", device);
    case ENOTTY:
      return Tr("Устройство %1 не является последовательным портом", device);
    case EBUSY:
    case EWOULDBLOCK:
      return Tr("Устройство %1 занято другой программой", device);
    default:
      return Tr("Не удалось открыть %1: %2", device, std::strerror(err));
  }
}

// What a failed Open has taken so far, given back in reverse order: the
// exclusive mode, the lock, the descriptor.
struct TOpenGuard {
  TOpenGuard(const TTySysCalls& sys, int fd) : sys_(sys), fd_(fd) {}
  ~TOpenGuard() {
    if (fd_ < 0) return;
    if (exclusive) sys_.IoctlNone(fd_, TIOCNXCL);
    if (locked) sys_.Flock(fd_, LOCK_UN);
    sys_.Close(fd_);
  }
  TOpenGuard(const TOpenGuard&) = delete;
  TOpenGuard& operator=(const TOpenGuard&) = delete;
  // The port keeps all of it.
  void Release() { fd_ = -1; }

  bool locked = false;
  bool exclusive = false;

 private:
  const TTySysCalls& sys_;
  int fd_;
};

}  // namespace

const TTySysCalls& TTySysCalls::Real() {
  static const TTySysCalls real{RealOpen, RealClose, RealIoctlInt,
                                RealIoctlNone, RealTcGetAttr, RealTcSetAttr, RealFlock};
  return real;
}

unsigned BaudForDivisor(uint16_t divisor) {
  if (divisor == 0) return 0;
  const unsigned exact = 115200u / divisor;
  unsigned best = kSpeeds[0].baud;
  for (const auto& e : kSpeeds) {
    const unsigned d = e.baud > exact ? e.baud - exact : exact - e.baud;
    const unsigned bd = best > exact ? best - exact : exact - best;
    if (d < bd) best = e.baud;
  }
  return best;
}

TTyPort::TTyPort(std::string device, const TTySysCalls& sys)
    : device_(std::move(device)), sys_(sys) {}

TTyPort::~TTyPort() { Close(); }

bool TTyPort::Open(uint16_t base) {
  Close();
  error_.clear();
  if (device_.empty()) {
    error_ = Tr("Не задано устройство последовательного порта");
    return false;
  }
  const int fd = sys_.Open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_ = OpenErrorText(device_, errno);
    return false;
  }
  TOpenGuard guard(sys_, fd);
  // Another program must not change the lines under a running capture. The
  // flock first, so that a device held elsewhere is left as it was; it also
  // keeps out root, whom TIOCEXCL lets through.
  if (sys_.Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error_ = OpenErrorText(device_, errno);
    return false;
  }
  guard.locked = true;
  if (sys_.IoctlNone(fd, TIOCEXCL) != 0) {
    error_ = OpenErrorText(device_, errno);
    return false;
  }
  guard.exclusive = true;
  int bits = 0;
  if (sys_.IoctlInt(fd, TIOCMGET, &bits) != 0) {
    error_ = Tr("Устройство %1 не даёт доступа к линиям модема", device_);
    return false;
  }
  termios t{};
  if (sys_.TcGetAttr(fd, &t) != 0) {
    error_ = Tr("Устройство %1 не является последовательным портом", device_);
    return false;
  }
  lcr_ = LcrFromCflag(t.c_cflag);
  const unsigned baud = BaudFor(cfgetospeed(&t));
  divisor_ = baud ? static_cast<uint16_t>(115200u / baud) : 1;
  // Raw, no flow control: RTS must follow the MCR alone. No HUPCL, so that
  // closing leaves the lines as the last MCR write put them.
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CRTSCTS | HUPCL);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  CflagFromLcr(lcr_, t.c_cflag);
  if (sys_.TcSetAttr(fd, TCSANOW, &t) != 0) {
    error_ = Tr("Не удалось настроить %1: %2", device_, std::strerror(errno));
    return false;
  }
  guard.Release();
  fd_ = fd;
  base_ = base;
  tiocm_ = bits;
  status_ = TiocmToStatus(bits);
  have_status_ = true;
  delta_ = 0;
  ier_ = 0;
  scratch_ = 0;
  applied_baud_ = 0;
  applied_lcr_ = 0;
  return true;
}

void TTyPort::Close() {
  if (fd_ < 0) return;
  sys_.IoctlNone(fd_, TIOCNXCL);
  sys_.Flock(fd_, LOCK_UN);
  sys_.Close(fd_);
  fd_ = -1;
  have_status_ = false;
}

bool TTyPort::Sample() {
  int bits = 0;
  if (sys_.IoctlInt(fd_, TIOCMGET, &bits) != 0) return false;
  const uint8_t now = TiocmToStatus(bits);
  if (have_status_) {
    const uint8_t changed = now ^ status_;
    if (changed & 0x10) delta_ |= 0x01;
    if (changed & 0x20) delta_ |= 0x02;
    // The UART latches RI only on its trailing edge.
    if ((status_ & 0x40) && !(now & 0x40)) delta_ |= 0x04;
    if (changed & 0x80) delta_ |= 0x08;
  }
  status_ = now;
  have_status_ = true;
  tiocm_ = bits;
  return true;
}

uint8_t TTyPort::ReadMcr() { return Sample() ? TiocmToMcr(tiocm_) : 0; }

uint8_t TTyPort::ReadMsr() {
  if (!Sample()) return 0;
  const uint8_t value = status_ | delta_;
  delta_ = 0;
  return value;
}

void TTyPort::WriteMcr(uint8_t value) {
  const int want = McrToTiocm(value & kMcrDriven);
  const int driven = McrToTiocm(kMcrDriven);
  int set = want & ~tiocm_ & driven;
  int clear = tiocm_ & ~want & driven;
  // The capture rewrites the same value on every pass; only changes cost a
  // system call.
  if (set && sys_.IoctlInt(fd_, TIOCMBIS, &set) == 0) tiocm_ |= set;
  if (clear && sys_.IoctlInt(fd_, TIOCMBIC, &clear) == 0) tiocm_ &= ~clear;
}

void TTyPort::WriteLcr(uint8_t value) {
  const uint8_t old = lcr_;
  lcr_ = value;
  if ((old ^ value) & kLcrBreak)
    sys_.IoctlNone(fd_, (value & kLcrBreak) ? TIOCSBRK : TIOCCBRK);
  // A UART takes a new divisor at once; the driver gets it when the latch is
  // closed, so that the two byte writes of the divisor reach it as one.
  if (!(value & kLcrDlab)) ApplyLineSettings();
}

void TTyPort::ApplyLineSettings() {
  const unsigned baud = BaudForDivisor(divisor_);
  const uint8_t format = lcr_ & kLcrFormat;
  if (applied_baud_ != 0 && baud == applied_baud_ && format == applied_lcr_) return;
  termios t{};
  if (sys_.TcGetAttr(fd_, &t) != 0) return;
  CflagFromLcr(format, t.c_cflag);
  // Divisor 0 has no rate; termios would read B0 as "hang up".
  if (baud != 0) {
    cfsetispeed(&t, SpeedFor(baud));
    cfsetospeed(&t, SpeedFor(baud));
  }
  if (sys_.TcSetAttr(fd_, TCSANOW, &t) != 0) return;
  applied_baud_ = baud ? baud : BaudFor(cfgetospeed(&t));
  applied_lcr_ = format;
}

uint8_t TTyPort::In(uint16_t address) {
  if (fd_ < 0) return 0;
  const uint16_t k = static_cast<uint16_t>(address - base_);
  const bool dlab = lcr_ & kLcrDlab;
  switch (k) {
    case kUartData: return dlab ? static_cast<uint8_t>(divisor_ & 0xFF) : 0;
    case kUartIer: return dlab ? static_cast<uint8_t>(divisor_ >> 8) : ier_;
    case kUartIir: return 0x01;  // no interrupt pending
    case kUartLcr: return lcr_;
    case kUartMcr: return ReadMcr();
    case kUartLsr: return 0x60;  // transmitter empty, nothing received
    case kUartMsr: return ReadMsr();
    case kUartScr: return scratch_;
    default: return 0;
  }
}

void TTyPort::Out(uint16_t address, uint8_t value) {
  if (fd_ < 0) return;
  const uint16_t k = static_cast<uint16_t>(address - base_);
  const bool dlab = lcr_ & kLcrDlab;
  switch (k) {
    case kUartData:
      if (dlab) divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
      break;
    case kUartIer:
      if (dlab)
        divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | (value << 8));
      else
        ier_ = value;  // kept for reading back; the driver owns interrupts
      break;
    case kUartLcr: WriteLcr(value); break;
    case kUartMcr: WriteMcr(value); break;
    case kUartScr: scratch_ = value; break;
    default: break;  // FIFO control, LSR, MSR: nothing to do
  }
}

}  // namespace kestrova
