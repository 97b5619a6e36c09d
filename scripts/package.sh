#!/usr/bin/env bash
# Builds the Debian package kestrova_<version>_amd64.deb in a build tree and
# checks it with lintian.
#   package.sh [BUILD_DIR]   (default build-package, a release build; the
#                            test command packages its own tree)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/setup.sh --lean dpkg-dev lintian librsvg2-bin
build=${1:-build-package}
if [ ! -f "$build/CMakeCache.txt" ]; then
  source scripts/hardening.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kestrova_*_amd64.deb)
lintian --fail-on error "$deb"
echo "$deb"
