#!/usr/bin/env bash
# The board window read by a real assistive-technology client: Xvfb, a
# session bus of its own (dbus-run-session), the accessibility bus
# (at-spi-bus-launcher, which starts at-spi2-registryd) and the program with
# Qt's AT-SPI bridge on. a11y_tree.py reads the tree with pyatspi and drives
# the program; what it read is dumped into OUT_DIR.
#
#   a11y.sh DOLKAMINE DOLKAMINE_CLI DATA_DIR OUT_DIR
#
# Every process started here is stopped by its pid. Waits are for conditions
# (a display answering, a bus name owned), up to A11Y_TIMEOUT seconds.
set -euo pipefail

app=$1
cli=$2
data=$3
out=$4

need=(Xvfb:xvfb xdpyinfo:x11-utils xdotool:xdotool xclip:xclip dbus-run-session:dbus-daemon
  dbus-send:dbus-bin /usr/libexec/at-spi-bus-launcher:at-spi2-core /usr/bin/python3:python3)
for n in "${need[@]}"; do
  if ! command -v "${n%%:*}" >/dev/null 2>&1; then
    echo "A11Y FAILED: this test needs ${n%%:*} (Debian package ${n#*:}); scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "A11Y FAILED: this test needs pyatspi (Debian package python3-pyatspi)" >&2
  exit 1
fi
timeout_s=${A11Y_TIMEOUT:-30}
. "$(dirname "$0")/../support/xsession.sh"

# The rest runs inside a session bus of its own, ended with this script.
if [ -z "${A11Y_SESSION:-}" ]; then
  rm -rf "$out"
  mkdir -p "$out"
  A11Y_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

session_folders "$out"

xvfb_pid=
bus_pid=
cleanup() {
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "A11Y FAILED: $*" >&2
  exit 1
}

start_xvfb 150 199 "$out/xvfb.log"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/at-spi-bus.log" 2>&1 &
bus_pid=$!
# Asked without activating it, so the launcher started here is the one used.
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
waitfor owned || fail "the accessibility bus did not start"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
A11Y_TIMEOUT=$timeout_s /usr/bin/python3 "$(dirname "$0")/a11y_tree.py" "$app" "$cli" "$data" "$out" ||
  fail "the accessibility tree check failed (see above; dumps in $out)"
echo "ok: accessibility tree checked; dumps in $out"
