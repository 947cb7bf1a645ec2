#!/usr/bin/env bash
# Installs the build packages, builds OX-4.vst3 and copies it into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOX4_BUILD_TESTS=OFF -DOX4_BUILD_BENCH=OFF -DOX4_COPY_PLUGIN=ON
cmake --build build-release --target OX4_VST3
echo "Installed: $HOME/.vst3/OX-4.vst3"
