#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The serial-driver test in a QEMU guest, the check of our VCD files with
# sigrok-cli, the window's names on an X server and our SVG pictures with
# xmllint and rsvg-convert; where these cannot be installed, those tests skip.
bash scripts/setup.sh --lean qemu-system-x86 busybox-static linux-image-cloud-amd64 sigrok-cli xvfb x11-utils \
  libxml2-utils librsvg2-bin ||
  echo "warning: the guest, sigrok, X server and SVG tool packages are not installed; their tests will be skipped" >&2
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"$(nproc)"
# The Debian package, which the package test unpacks and runs.
bash scripts/package.sh
# The core and kestrova-cli must keep building where Qt is not installed.
cmake -S . -B build-core -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_GUI=OFF -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build build-core -j"$(nproc)" --target kestrova-cli
cd build-test
QT_QPA_PLATFORM=offscreen ctest -j"$(nproc)" --output-on-failure
