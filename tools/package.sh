#!/usr/bin/env bash
# Makes the release packages and gathers them in build/packages/:
#   vorlandine_VERSION_amd64.deb             the Debian package for this machine
#   vorlandine-server_VERSION_amd64.deb      the results board's package (this machine only)
#   vorlandine_VERSION_arm64.deb             the Debian package for ARM64, cross-built
#   vorlandine-VERSION-windows-x86_64.zip    the Windows programs, cross-built
# Each comes from a release build of its own, without tests or benchmarks
# (the presets release, arm64-release and windows-release, in build/PRESET).
# Installs the Debian packages that are missing first. tools/check_packages.sh checks the result.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh package

jobs=$(nproc)
out=$PWD/build/packages
rm -rf "$out"
for preset in release arm64-release windows-release; do
  cmake --preset "$preset" --log-level=WARNING
  cmake --build --preset "$preset" -j "$jobs"
  cpack --preset "$preset" -B "$out" >/dev/null
done
# cpack's working folder.
rm -rf "$out/_CPack_Packages"
ls -l "$out"
