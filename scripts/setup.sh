#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, only what is missing.
#   setup.sh [--lean PACKAGE...]
# With --lean only the packages named are installed, without their
# recommendations (the test guest's emulator would pull in a desktop).
set -euo pipefail
if [ "${1:-}" = "--lean" ]; then
  shift
  KESTROVA_PACKAGES=("$@")
  APT_OPTIONS=(--no-install-recommends)
else
  KESTROVA_PACKAGES=(build-essential cmake qt6-base-dev qt6-l10n-tools libxcb1-dev libjpeg62-turbo-dev libpng-dev
                     libgtest-dev libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra "$@")
  APT_OPTIONS=()
fi
missing=()
for p in "${KESTROVA_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${APT_OPTIONS[@]}" "${missing[@]}"
fi
