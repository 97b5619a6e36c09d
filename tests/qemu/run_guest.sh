#!/usr/bin/env bash
# Boots a throw-away QEMU guest (TCG, no network) with a busybox initramfs and
# the static guest program, and reports the program's verdict.
#   run_guest.sh GUEST_PROGRAM WORK_DIR
# Exit 0 pass, 1 fail, 77 skipped (qemu, busybox-static or a kernel missing).
# The guest's first UART is its console, written to WORK_DIR/console.log; the
# second (0x2F8, the guest's ttyS1) is connected to nothing. Neither reaches
# a serial port of this machine.
set -euo pipefail

guest=${1:?guest program}
work=${2:?work directory}
skip() { echo "SKIP: $*"; exit 77; }

qemu=${KESTROVA_QEMU:-$(command -v qemu-system-x86_64 || true)}
[ -n "$qemu" ] && [ -x "$qemu" ] || skip "qemu-system-x86_64 not installed (Debian package qemu-system-x86)"
busybox=${KESTROVA_BUSYBOX:-/bin/busybox}
if [ ! -x "$busybox" ] || ! applets=$("$busybox" --list 2>/dev/null) ||
   ! grep -qx cpio <<<"$applets"; then
  skip "busybox not usable at $busybox (Debian package busybox-static)"
fi
# A static busybox only: the initramfs has no libraries.
if ldd "$busybox" >/dev/null 2>&1; then skip "$busybox is not static (install busybox-static)"; fi
kernel=${KESTROVA_KERNEL:-}
if [ -z "$kernel" ]; then
  for k in /boot/vmlinuz-*-cloud-amd64 /boot/vmlinuz-*-amd64 /boot/vmlinuz-*; do
    [ -r "$k" ] && { kernel=$k; break; }
  done
fi
[ -n "$kernel" ] && [ -r "$kernel" ] ||
  skip "no readable kernel in /boot (Debian package linux-image-cloud-amd64)"
[ -x "$guest" ] || { echo "FAIL: guest program $guest missing"; exit 1; }

rm -rf "$work"
mkdir -p "$work/root/bin" "$work/root/proc" "$work/root/sys" "$work/root/dev"
cp "$busybox" "$work/root/bin/busybox"
cp "$guest" "$work/root/guest"
cat >"$work/root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sys /sys
/bin/busybox mount -t devtmpfs dev /dev
echo "KESTROVA-BOOTED uptime $(/bin/busybox cut -d' ' -f1 /proc/uptime) s"
/guest
echo "KESTROVA-EXIT $?"
/bin/busybox poweroff -f
INIT
chmod +x "$work/root/init"
(cd "$work/root" && find . | "$busybox" cpio -o -H newc 2>/dev/null | gzip -1 >"$work/initramfs.gz")

echo "kernel $kernel, $("$qemu" --version | head -1)"
start=$(date +%s%N)
set +e
# kestrova.guest=1 is the token the guest program looks for before it
# touches any port.
timeout 480 "$qemu" -nographic -no-reboot -m 256 -smp 1 -accel tcg \
  -kernel "$kernel" -initrd "$work/initramfs.gz" \
  -append "console=ttyS0 panic=-1 quiet loglevel=3 kestrova.guest=1" \
  -serial "file:$work/console.log" -serial null \
  -nic none -monitor none -parallel none </dev/null >"$work/qemu.log" 2>&1
rc=$?
set -e
end=$(date +%s%N)
touch "$work/console.log"
tr -d '\r' <"$work/console.log" | grep -oE 'KESTROVA.*|Kernel panic.*' || true
ms=$(( (end - start) / 1000000 ))
printf 'guest run: %d.%01d s wall clock (qemu exit %d)\n' $((ms / 1000)) $((ms % 1000 / 100)) "$rc"
if [ $rc -ne 0 ]; then
  echo "FAIL: qemu ended with $rc"; cat "$work/qemu.log"; exit 1
fi
if tr -d '\r' <"$work/console.log" | grep -q 'KESTROVA-RESULT PASS'; then
  echo "PASS"; exit 0
fi
echo "FAIL: see $work/console.log"; exit 1
