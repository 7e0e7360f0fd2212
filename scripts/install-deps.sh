#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Every program the scripts and the tests call must come from one of these or
# from a package these depend on (check-tools.sh makes sure, reading the list
# with --list).
#
#   scripts/install-deps.sh          install what is missing
#   scripts/install-deps.sh --list   print the packages, one a line
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # tests, benchmarks and fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # the layout check of CI
  clang-format
  # the window system and the Japanese texts of Qt itself
  qt6-base-dev libgl-dev
  qt6-translations-l10n
  # the end-to-end tests: X server, input, screenshots, clipboard, a window
  # manager; the printed pages turned into pictures
  xvfb x11-utils xdotool xclip imagemagick poppler-utils openbox
  # the accessibility test: a session bus, the AT-SPI buses, Python and pyatspi
  dbus-daemon dbus-bin at-spi2-core python3 python3.11-minimal python3-pyatspi
  # the PNG sizes of the desktop icons, rendered from their drawing at build time
  librsvg2-bin
  # the package check, cpack runs file
  dpkg-dev file desktop-file-utils appstream shared-mime-info libxml2-utils man-db
  # the lint of the package
  lintian
  # fonts with Japanese glyphs
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
)

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"; then
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
