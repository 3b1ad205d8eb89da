#!/usr/bin/env bash
# Builds the Linux programs for ARM64 (aarch64) on Debian: installs the
# cross compiler and the arm64 libraries when they are missing and
# cross-builds build/arm64-release/vorlandine and vorlandine-cli, for an
# arm64 Debian with SDL2. On an x86-64 machine they run under qemu-user:
#   qemu-aarch64 build/arm64-release/vorlandine-cli
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh arm64
tools/configure.sh arm64-release --log-level=WARNING
cmake --build --preset arm64-release --target vorlandine vorlandine-cli -j "$(nproc)"
echo "built $PWD/build/arm64-release/vorlandine and $PWD/build/arm64-release/vorlandine-cli"
