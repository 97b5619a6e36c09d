#!/usr/bin/env bash
# The window's names as an X11 window manager reads them: the caption
# (WM_NAME), the task bar's title (WM_ICON_NAME) and the class (WM_CLASS).
# Runs the demo on a private Xvfb server; skips (77) without Xvfb and
# x11-utils.
#   window_title_test.sh KESTROVA_DEMO
set -euo pipefail
demo=$1
for tool in Xvfb xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display number nobody uses; Xvfb writes it once it listens.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$scratch/display")

# Ended by a signal, so it writes no settings file.
QT_QPA_PLATFORM=xcb "$demo" >/dev/null 2>&1 &
pids+=($!)
id=
for _ in $(seq 100); do
  id=$(xwininfo -root -tree 2>/dev/null | awk '/"Kestrova ver\. 1\.2"/ {print $1; exit}')
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || { echo "no window titled \"Kestrova ver. 1.2\""; xwininfo -root -tree; exit 1; }

fail=0
expect() {
  local got
  got=$(xprop -id "$id" "$1" | sed 's/^[^=]*= //')
  if [ "$got" != "$2" ]; then echo "$1: $got, expected $2"; fail=1; fi
}
expect WM_NAME '"Kestrova ver. 1.2"'
expect WM_ICON_NAME '"Kestrova v. 1.2"'
expect WM_CLASS '"kestrova-demo", "Kestrova"'
exit $fail
