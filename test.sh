#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

rm -rf build/dev
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
