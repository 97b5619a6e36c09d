#pragma once
// The real program's ports: COM1..COM4 through their registers when the
// program may reach them, else through the driver of /dev/ttyS0..3; any
// other serial device of the computer through its driver.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/port_route.h"
#include "platform/com_device.h"
#include "platform/direct_port.h"
#include "platform/serial_devices.h"
#include "platform/tty_port.h"

namespace kestrova {

// Whether a /proc/self/status text grants CAP_SYS_RAWIO in its effective set.
bool StatusGrantsRawIo(const std::string& status_text);
// The same for this process, from /proc/self/status.
bool ProcessHasRawIo();

// Everything the router reaches outside the process; tests replace it all.
struct TSystemPorts {
  const TPortSysCalls* PortSys = &TPortSysCalls::Real();
  const TTySysCalls* TtySys = &TTySysCalls::Real();
  std::string (*ComPath)(const std::string& name) = ComDevicePath;
  // Asked at every route, so a right granted meanwhile counts.
  std::function<bool()> HasRawIo = ProcessHasRawIo;
  std::function<std::vector<TSerialDeviceInfo>()> FindDevices = [] { return FindSerialDevices(); };
};

// Items are "COM1".."COM4", device names as the list shows them ("ttyUSB0",
// under /dev) or device paths. A COM item at an address other than its own
// (one typed in) means that address's registers, whatever the rights.
class TSystemPortRouter final : public IPortRouter {
 public:
  explicit TSystemPortRouter(TSystemPorts sys = {});
  std::vector<std::string> ExtraItems() override;
  TPortRoute RouteFor(const std::string& item, uint16_t base) override;

 private:
  // The driver backend for a path, made at its first route and kept for
  // the router's life: a port may still hold the one of an earlier route.
  IPortBackend& DriverFor(const std::string& path);

  TSystemPorts sys_;
  TDirectPortBackend direct_;
  TSerialDevice com_device_;
  // For the driver backend, which holds its device itself, and for a typed
  // address, which has none.
  TNullComDevice no_device_;
  std::map<std::string, std::unique_ptr<TTyPort>> ttys_;
};

}  // namespace kestrova
