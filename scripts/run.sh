#!/usr/bin/env bash
# Builds the program and starts its demo, which captures from a simulated
# UART, so a first capture shows a trace on any computer.
# "scripts/run.sh real" starts the program on the real serial port instead;
# "scripts/run.sh --uart-demo" the demo with a UART text on RI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kestrova kestrova-demo
if [ "${1:-}" = real ]; then exec build/src/app/kestrova; fi
exec build/src/app/kestrova-demo "$@"
