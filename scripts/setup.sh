#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, only what is missing.
set -euo pipefail
KESTROVA_PACKAGES=(build-essential cmake qt6-base-dev libjpeg62-turbo-dev
                   libgtest-dev libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra)
missing=()
for p in "${KESTROVA_PACKAGES[@]}" "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
