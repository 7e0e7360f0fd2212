#!/usr/bin/env bash
# The keys benchmark on a real X server (Xvfb), once with no assistive
# client and once with Qt's AT-SPI bridge on and a pyatspi client listening
# to every event the accessible board sends, in a session bus and an
# accessibility bus of its own (each process stopped by its pid).
#
#   bench/keys_with_atspi.sh build/dev/bench/keys_bench [benchmark options]
set -euo pipefail
bench=$1
shift
if [ -z "${KEYS_ATSPI_SESSION:-}" ]; then
  KEYS_ATSPI_SESSION=1 exec dbus-run-session -- "$0" "$bench" "$@"
fi
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME"
xvfb_pid= bus_pid= client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
waitfor() {
  for _ in $(seq 300); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}
display=
for n in $(seq 200 249); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
waitfor xdpyinfo || { echo "Xvfb did not answer" >&2; exit 1; }
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
bus_pid=$!
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
waitfor owned || { echo "the accessibility bus did not start" >&2; exit 1; }

echo "== no assistive client (Qt's bridge off)"
QT_QPA_PLATFORM=xcb "$bench" "$@"

# The client counts the events it hears and says so when stopped.
/usr/bin/python3 - "$work/ready" <<'PY' &
import signal, sys
import pyatspi
from gi.repository import GLib
heard = 0
def on_event(e):
    global heard
    heard += 1
for kind in ("object:property-change:accessible-name", "object:text-changed", "object:state-changed",
             "focus:", "object:property-change:accessible-description"):
    pyatspi.Registry.registerEventListener(on_event, kind)
loop = GLib.MainLoop()
def stop(*_):
    print(f"the client heard {heard} events", flush=True)
    loop.quit()
signal.signal(signal.SIGTERM, stop)
GLib.idle_add(lambda: open(sys.argv[1], "w").close())
loop.run()
PY
client_pid=$!
waitfor test -e "$work/ready" || { echo "the client did not start" >&2; exit 1; }
echo "== a pyatspi client listening (Qt's bridge on)"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bench" "$@"
kill "$client_pid"
wait "$client_pid" || true
client_pid=
