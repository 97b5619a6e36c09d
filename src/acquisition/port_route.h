#pragma once
// How a capture reaches the port the user picked: which backend reads the
// registers, which device is held meanwhile, and what the window says about
// it. The window asks for a route at every capture, so a device plugged in
// or a right granted meanwhile is taken into account.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com_device.h"
#include "platform/i18n.h"
#include "platform/port_backend.h"

namespace kestrova {

struct TPortRoute {
  IPortBackend* Backend = nullptr;  // never null in a route given out
  IComDevice* Device = nullptr;     // never null in a route given out
  std::string AccessText;           // the access in force and its time resolution
};

class IPortRouter {
 public:
  virtual ~IPortRouter() = default;
  // Device names the port list offers after COM1..COM4.
  virtual std::vector<std::string> ExtraItems() { return {}; }
  // The route for the text of the selected item ("COM1".."COM4", a device
  // path, or empty when none is selected) and the base address the capture
  // programs, which may be one typed in. The backend and device of a route
  // live as long as the router, whatever is asked of it later: the port
  // that holds one lets it go only when it takes the next.
  virtual TPortRoute RouteFor(const std::string& item, uint16_t base) = 0;
};

// The same backend and device for every item: the demo's simulated UART,
// and the tests'. The access text is given in Russian and translated when
// asked for, as a program chooses its language after making its router.
class TFixedPortRouter final : public IPortRouter {
 public:
  TFixedPortRouter(IPortBackend& backend, IComDevice& device, std::string access_text = {})
      : route_{&backend, &device, std::move(access_text)} {}
  TPortRoute RouteFor(const std::string&, uint16_t) override {
    TPortRoute route = route_;
    route.AccessText = Tr(route_.AccessText.c_str());
    return route;
  }

 private:
  TPortRoute route_;
};

}  // namespace kestrova
