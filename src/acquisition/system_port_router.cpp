/*
 * Chooses whether a capture reaches the selected port through its registers or through a tty
 * driver. RouteFor asks for the raw I/O right at each call, on x86 only, then weighs it against
 * the item and the base address. Driver backends come from DriverFor, which keeps one per path in
 * ttys_, so the pointers in earlier routes stay valid.
 */
#include "acquisition/system_port_router.h"

#include <fstream>
#include <sstream>

#include "acquisition/capture_params.h"
#include "platform/i18n.h"

namespace kestrova {
namespace {
constexpr int kCapSysRawIo = 17;

// 0..3 for "COM1".."COM4", else -1.
int ComIndex(const std::string& item) {
  return item.size() == 4 && item.compare(0, 3, "COM") == 0 && item[3] >= '1' && item[3] <= '4' ? item[3] - '1' : -1;
}
}  // namespace

bool StatusGrantsRawIo(const std::string& status_text) {
  std::istringstream is(status_text);
  std::string line;
  while (std::getline(is, line)) {
    if (line.rfind("CapEff:", 0) != 0) continue;
    try {
      // The offset 7 skips the label and stoull the blanks after it; 0000000000020000 has bit 17
      // set and gives true. Text without hex digits throws and counts as no right.
      const unsigned long long caps = std::stoull(line.substr(7), nullptr, 16);
      return (caps >> kCapSysRawIo) & 1u;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

bool ProcessHasRawIo() {
  std::ifstream is("/proc/self/status");
  std::ostringstream os;
  os << is.rdbuf();
  return StatusGrantsRawIo(os.str());
}

// sys_ must stay declared before direct_ and com_device_, whose initialisers read it after the
// move.
TSystemPortRouter::TSystemPortRouter(TSystemPorts sys)
    : sys_(std::move(sys)), direct_(*sys_.PortSys), com_device_(sys_.ComPath) {}

std::vector<std::string> TSystemPortRouter::ExtraItems() {
  std::vector<std::string> items;
  for (const TSerialDeviceInfo& d : sys_.FindDevices()) items.push_back(d.Name);
  return items;
}

IPortBackend& TSystemPortRouter::DriverFor(const std::string& path) {
  std::unique_ptr<TTyPort>& tty = ttys_[path];
  if (!tty) tty = std::make_unique<TTyPort>(path, *sys_.TtySys);
  return *tty;
}

TPortRoute TSystemPortRouter::RouteFor(const std::string& item, uint16_t base) {
  const bool raw_io = sys_.PortSys->IsX86() && sys_.HasRawIo();
  const int com_index = ComIndex(item);
  const bool com = com_index >= 0;
  const bool own_address = com && PortAddressForItem(com_index) == base;
  // Without the right, COM1 at its own address falls through to the driver below; at any other
  // base it stays here.
  if (item.empty() || (com && (raw_io || !own_address))) {
    // A typed address has no device behind it but its registers; without
    // the right the direct backend's own error says how to grant it.
    return {&direct_, com ? static_cast<IComDevice*>(&com_device_) : &no_device_,
            raw_io ? AccessText(TPortAccess::DirectRegisters)
                   : Tr("Регистры: нет права CAP_SYS_RAWIO")};
  }
  const std::string path = com ? sys_.ComPath(item) : item.find('/') == std::string::npos ? "/dev/" + item : item;
  // The window's line is short: devices under /dev go by their names.
  const std::string shown = path.rfind("/dev/", 0) == 0 ? path.substr(5) : path;
  return {&DriverFor(path), &no_device_, AccessText(AccessForDevice(path), shown)};
}

}  // namespace kestrova
