#!/usr/bin/env bash
# Installs the build packages, builds the plug-in, the tests and the benchmarks, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"
