#!/usr/bin/env bash
# Installs the build packages, builds the plug-in, the tests and the benchmarks, and runs every
# test with CTest: first the sanitizer builds (each compiles only the programs listed for it in
# tests/CMakeLists.txt), then the normal build. Every build here starts from nothing on a CI
# machine, so the normal build too compiles its library sources eight to a file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs="$(nproc)"

for sanitizer in thread address,undefined; do
    dir="build-${sanitizer//,/-}"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOX4_SANITIZER="$sanitizer"
    cmake --build "$dir"
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir "$dir" --output-on-failure --no-tests=ignore -j "$jobs"
done

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DOX4_BATCH_LIBRARY_SOURCES=ON
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
