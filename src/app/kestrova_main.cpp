#include "acquisition/port_route.h"
#include "app/application.h"
#include "platform/direct_port.h"

int main(int argc, char** argv) {
  using namespace kestrova;
  TDirectPortBackend backend;
  TSerialDevice device;
  TFixedPortRouter ports(backend, device, "Регистры UART напрямую");
  return RunApplication(argc, argv, [&] {
    TWindowRig rig;
    rig.Ports = &ports;
    return rig;
  });
}
