#!/usr/bin/env bash
# Unpacks the Debian package into a scratch root and runs its programs from
# there. Skips (77) when the package has not been built.
set -euo pipefail
deb=$1
[ -f "$deb" ] || { echo "skipped: no package at $deb (bash scripts/package.sh BUILD_DIR builds it)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"
cli=$root/usr/bin/kestrova-cli
share=$root/usr/share/kestrova

for f in usr/bin/kestrova usr/bin/kestrova-demo usr/share/applications/kestrova.desktop \
         usr/share/icons/hicolor/scalable/apps/kestrova.svg usr/share/icons/hicolor/48x48/apps/kestrova.png \
         usr/share/man/man1/kestrova.1.gz usr/share/man/man1/kestrova-cli.1.gz \
         usr/share/doc/kestrova/copyright usr/share/doc/kestrova/changelog.Debian.gz; do
  [ -e "$root/$f" ] || { echo "missing from the package: $f"; exit 1; }
done
grep -qx 'StartupWMClass=kestrova' "$root/usr/share/applications/kestrova.desktop"
grep -qx 'Name=Kestrova v. 1.2' "$root/usr/share/applications/kestrova.desktop"

"$cli" --help >/dev/null
if [ -e "$root/usr/bin/kestrova" ]; then
  [ -s "$share/translations/kestrova_en.qm" ] || { echo "no English translation in the package"; exit 1; }
fi
# Cyrillic letters are the UTF-8 sequences that start with 0xD0 or 0xD1.
if "$cli" --lang en --help | LC_ALL=C grep -q $'[\xD0\xD1]'; then echo "kestrova-cli --lang en speaks Russian"; exit 1; fi
"$cli" capture --simulate "$share/pulses.wave" --hold DTR --time 8 -o "$scratch/lab.vcd" >/dev/null
"$cli" render "$scratch/lab.vcd" --marker-a 1000 --marker-b 2250 -o "$scratch/lab.gif" >/dev/null
[ -s "$scratch/lab.gif" ]

# Laid out as installed, the window program keeps its settings in the user's
# configuration folder, which it makes at start, and writes nothing beside
# itself.
export XDG_CONFIG_HOME=$scratch/config QT_QPA_PLATFORM=offscreen
status=0
timeout 3 "$root/usr/bin/kestrova-demo" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "kestrova-demo ended with $status before the time-out"; exit 1; }
[ -d "$XDG_CONFIG_HOME/kestrova" ] || { echo "no settings folder under XDG_CONFIG_HOME"; exit 1; }
[ ! -e "$root/usr/bin/Kestrova.ini" ]
echo "package ok"
