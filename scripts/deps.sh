#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing OX-4 need.
set -euo pipefail

packages=(
    g++ lld cmake ninja-build pkg-config ccache
    juce-modules-source libcurl4-gnutls-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsodium-dev fonts-inter python3 python3-cryptography
    xvfb xauth twm libx11-dev libxtst-dev
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    "${as_root[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
