#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release
# The window needs a display (a .dlk named here is loaded into the board).
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/src/app/dolkamine "$@"
fi
# Without one: with arguments, the command-line companion runs them; without,
# the start screen (or nothing else) is painted to a PNG instead.
if [ $# -gt 0 ]; then
  exec ./build/release/src/cli/dolkamine-cli "$@"
fi
echo "No display (DISPLAY and WAYLAND_DISPLAY are not set): the window cannot open."
png=build/release/start-screen.png
./build/release/src/cli/dolkamine-cli render "$(printf '.%.0s' $(seq 81))" -o "$png"
echo "The start screen is painted to $png instead (see ./build/release/src/cli/dolkamine-cli --help)."
