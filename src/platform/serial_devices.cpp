/*
 * Lists serial device nodes by matching names in the device folder against a prefix table, and
 * derives from the same names how a port is reached and how finely it can be timed. USB and ACM
 * nodes are taken on their name alone. A ttyS node must also show a real UART, first through sysfs
 * and, if that has no answer, through the HasUart callback, which may open the port. The result is
 * sorted because a directory is read in no useful order.
 */
#include "platform/serial_devices.h"
#include "platform/i18n.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

struct Prefix {
  const char* text;
  TSerialKind kind;
};
constexpr Prefix kPrefixes[] = {
    {"ttyUSB", TSerialKind::Usb},
    {"ttyACM", TSerialKind::Acm},
    {"ttyS", TSerialKind::Uart},
};

// "ttyUSB12" with prefix "ttyUSB" gives 12; -1 when the rest is not a plain
// decimal number (ttyUSB0.lock, ttySAC0 and the like).
int NumberAfter(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    // The bound is tested before the multiplication, so n stays at or below 999999 and cannot
    // overflow; a further digit gives -1.
    if (c < '0' || c > '9' || n > 99999) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The serial core exposes the UART type in sysfs; reading it needs no open,
// which on a ttyS would already raise DTR and RTS. 0 is PORT_UNKNOWN.
enum class SysType { Missing, Unknown, Known };

// Missing covers both an absent file and one that holds no number, and sends the caller on to
// HasUart. Unknown is a definite answer that ends the check.
SysType UartTypeFromSys(const std::string& sys_root, const std::string& name) {
  std::ifstream in(sys_root + "/class/tty/" + name + "/type");
  if (!in) return SysType::Missing;
  long type = -1;
  if (!(in >> type)) return SysType::Missing;
  return type > 0 ? SysType::Known : SysType::Unknown;
}

}  // namespace

bool TSerialScanRoots::ProbeUartType(const std::string& path) {
  // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps open from
  // waiting for carrier.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  serial_struct info{};
  const bool known = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return known;
}

std::vector<TSerialDeviceInfo> FindSerialDevices(const TSerialScanRoots& roots, bool include_com) {
  std::vector<TSerialDeviceInfo> found;
  std::error_code ec;
  fs::directory_iterator it(roots.Dev, ec);
  if (ec) return found;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    for (const auto& p : kPrefixes) {
      const int n = NumberAfter(name, p.text);
      if (n < 0) continue;
      if (p.kind == TSerialKind::Uart) {
        // Tested before the UART checks, so ttyS0 to ttyS3 are not opened when they are unwanted.
        // Each break here leaves the prefix loop and thereby drops the device.
        if (!include_com && n < 4) break;
        const SysType t = UartTypeFromSys(roots.Sys, name);
        const std::string path = roots.Dev + "/" + name;
        if (t == SysType::Unknown) break;
        if (t == SysType::Missing && !(roots.HasUart && roots.HasUart(path))) break;
      }
      found.push_back({roots.Dev + "/" + name, name, p.kind, n});
      break;
    }
  }
  // Adapters first: a user who plugged one in most likely wants it.
  const auto rank = [](TSerialKind k) {
    return k == TSerialKind::Usb ? 0 : k == TSerialKind::Acm ? 1 : 2;
  };
  // Numbers are compared as integers, so ttyUSB2 comes before ttyUSB10.
  std::sort(found.begin(), found.end(), [&](const TSerialDeviceInfo& a, const TSerialDeviceInfo& b) {
    if (a.Kind != b.Kind) return rank(a.Kind) < rank(b.Kind);
    return a.Number < b.Number;
  });
  return found;
}

// Judges the last path component as written and does not resolve links: "/dev/ttyACM0" gives Acm,
// while a link with another name gives Uart whatever it points to.
TSerialKind KindOfDevice(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  for (const auto& p : kPrefixes)
    if (NumberAfter(name, p.text) >= 0) return p.kind;
  return TSerialKind::Uart;
}

// Acm counts as USB access too. DirectRegisters is never returned, as a device path implies the
// driver.
TPortAccess AccessForDevice(const std::string& path) {
  return KindOfDevice(path) == TSerialKind::Uart ? TPortAccess::DriverUart
                                                 : TPortAccess::DriverUsb;
}

double AccessResolutionUs(TPortAccess access) {
  switch (access) {
    case TPortAccess::DirectRegisters: return 1.0;
    case TPortAccess::DriverUart: return 2.0;
    case TPortAccess::DriverUsb: return 1000.0;
  }
  // Reached just for a value outside the enumeration; the switch has no default, so compilers can
  // warn about a new enumerator.
  return 0.0;
}

std::string AccessText(TPortAccess access, const std::string& device) {
  switch (access) {
    case TPortAccess::DirectRegisters:
      return Tr("Прямой доступ к регистрам, ~1 мкс");
    case TPortAccess::DriverUart:
      return Tr("Драйвер %1, разрешение ~2 мкс", device);
    case TPortAccess::DriverUsb:
      return Tr("Драйвер %1 (USB), опрос ~1 мс", device);
  }
  return {};
}

}  // namespace kestrova
