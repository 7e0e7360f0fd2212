#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
# Every program called below comes from a package that the installer brings.
./scripts/check-tools.sh

rm -rf build/dev
cmake --preset dev
cmake --build --preset dev
ctest --preset dev

# The Debian package, made from the dev build (stripped, a few seconds) and
# checked without installing it.
./scripts/check-package.sh build/dev

# Fuzz the data-file loader for a bounded time when clang is there (libFuzzer
# with AddressSanitizer and UndefinedBehaviorSanitizer). A crash or a broken
# invariant stops the run and fails the script; the input is kept in build/fuzz.
if command -v clang++ >/dev/null 2>&1; then
  rm -rf build/fuzz
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DDOLKAMINE_FUZZ=ON -DDOLKAMINE_TESTS=OFF -DDOLKAMINE_BENCH=OFF -DDOLKAMINE_GUI=OFF
  cmake --build build/fuzz --target datafile_fuzz gamestore_fuzz journal_fuzz
  mkdir -p build/fuzz/corpus build/fuzz/corpus-gamestore build/fuzz/journal-corpus
  build/fuzz/fuzz/datafile_fuzz -max_total_time=60 -max_len=5200 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ build/fuzz/corpus fuzz/corpus/datafile
  # The state folder's files: the data files' extras and the game record.
  build/fuzz/fuzz/gamestore_fuzz -max_total_time=60 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ build/fuzz/corpus-gamestore fuzz/corpus/gamestore
  # The journal's reader, for a shorter time.
  build/fuzz/fuzz/journal_fuzz -max_total_time=20 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/journal- build/fuzz/journal-corpus
else
  echo "clang++ not found: the fuzzers did not run"
fi
