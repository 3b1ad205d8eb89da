#!/usr/bin/env bash
# Builds the Windows program on Debian: installs the MinGW-w64 cross compiler
# when it is missing and cross-builds build/windows-release/vorlandine.exe, a
# statically linked GUI program for Windows 10 and 11 on x86-64 that needs no
# DLL beyond those every Windows has.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh windows
tools/configure.sh windows-release --log-level=WARNING
cmake --build --preset windows-release --target vorlandine -j "$(nproc)"
echo "built $PWD/build/windows-release/vorlandine.exe"
