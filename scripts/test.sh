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
# clang with its libFuzzer runtime for the sanitizer build; without them that
# build uses the default compiler and the fuzz targets skip.
bash scripts/setup.sh --lean clang libclang-rt-14-dev ||
  echo "warning: clang and libFuzzer are not installed; the fuzz targets will be skipped" >&2
# With Debian's hardening flags, so that this tree also makes the package.
(source scripts/hardening.sh && cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null)
cmake --build build-test -j"$(nproc)"
# The Debian package, which the package test unpacks and runs.
bash scripts/package.sh build-test
# The core and kestrova-cli must keep building where Qt is not installed.
cmake -S . -B build-core -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_GUI=OFF -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build build-core -j"$(nproc)" --target kestrova-cli
(cd build-test && QT_QPA_PLATFORM=offscreen ctest -j"$(nproc)" --output-on-failure)
# The unit tests again with AddressSanitizer and UndefinedBehaviorSanitizer,
# which stop at the first report.
compilers=()
if command -v clang++ >/dev/null; then compilers=(-DCMAKE_CXX_COMPILER=clang++); fi
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_SANITIZE=ON -DKESTROVA_BENCH=OFF \
  "${compilers[@]}" >/dev/null
cmake --build build-sanitize -j"$(nproc)"
cd build-sanitize
export QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp:print_suppressions=0"
ctest -j"$(nproc)" -LE fuzz --output-on-failure
# Then each fuzz target for 20 s, all at once: the time stays 20 s on any
# number of cores.
fuzz_targets=$(ctest -N -L fuzz | grep -c 'Test *#' || true)
ctest -j"${fuzz_targets:-1}" -L fuzz --output-on-failure
