// The program on a simulated UART with a signal generator on its inputs, so
// that a capture shows a trace on any computer. With --uart-demo, RI carries
// a UART text for the decoders.
#include <algorithm>
#include <cstring>

#include "acquisition/port_route.h"
#include "app/application.h"
#include "platform/demo_uart.h"

int main(int argc, char** argv) {
  using namespace kestrova;
  bool uart_demo = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--uart-demo") == 0) {
      uart_demo = true;
      std::copy(argv + i + 1, argv + argc + 1, argv + i);  // with the closing null
      --argc;
      break;
    }
  const std::unique_ptr<TSimUart> uart =
      uart_demo ? MakeUartDemoUart(TSimUart::TTimeMode::Real) : MakeDemoUart(TSimUart::TTimeMode::Real);
  TNullComDevice device;
  TFixedPortRouter ports(*uart, device, kestrova::TrNoop("Демонстрация: имитация UART"));
  return RunApplication(argc, argv, [&] {
    TWindowRig rig;
    rig.Ports = &ports;
    rig.Sched = &TSchedSysCalls::Real();
    rig.Clock = &uart->Clock();
    return rig;
  });
}
