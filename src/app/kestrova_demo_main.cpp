// The program on a simulated UART with a signal generator on its inputs, so
// that a capture shows a trace on any computer.
#include "acquisition/port_route.h"
#include "app/application.h"
#include "platform/demo_uart.h"

int main(int argc, char** argv) {
  using namespace kestrova;
  const std::unique_ptr<TSimUart> uart = MakeDemoUart(TSimUart::TTimeMode::Real);
  TNullComDevice device;
  TFixedPortRouter ports(*uart, device, "Демонстрация: имитация UART");
  return RunApplication(argc, argv, [&] {
    TWindowRig rig;
    rig.Ports = &ports;
    rig.Clock = &uart->Clock();
    return rig;
  });
}
