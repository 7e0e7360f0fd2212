#!/usr/bin/env bash
# The real program answers --version and --help on a machine without a
# display: no DISPLAY, no WAYLAND_DISPLAY, no platform named.
# Arguments: the program, the project's version.
set -u
program=$1
version=$2
failures=0
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err"
}
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for flag in --version -V; do
    run "$flag"
    code=$?
    [ "$code" -eq 0 ] || { echo "FAIL: $flag: exit $code"; failures=$((failures + 1)); }
    [ "$(cat "$out")" = "dolkamine $version" ] || { echo "FAIL: $flag printed: $(cat "$out")"; failures=$((failures + 1)); }
    [ ! -s "$err" ] || { echo "FAIL: $flag wrote to stderr: $(cat "$err")"; failures=$((failures + 1)); }
done
for flag in --help -h; do
    run -platform xcb "$flag"
    code=$?
    [ "$code" -eq 0 ] || { echo "FAIL: $flag: exit $code"; failures=$((failures + 1)); }
    grep -q -- '--version' "$out" || { echo "FAIL: $flag printed: $(cat "$out")"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "all passed"
[ "$failures" -eq 0 ]
