/*
 * Runs the application on the system's ports and scheduler; ports outlives the RunApplication call
 * using it.
 */
#include "acquisition/system_port_router.h"
#include "app/application.h"

int main(int argc, char** argv) {
  using namespace kestrova;
  TSystemPortRouter ports;
  return RunApplication(argc, argv, [&] {
    TWindowRig rig;
    rig.Ports = &ports;
    rig.Sched = &TSchedSysCalls::Real();
    return rig;
  });
}
