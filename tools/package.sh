#!/usr/bin/env bash
# Makes the release packages and gathers them in build/packages/:
#   vorlandine_VERSION_amd64.deb             the Debian package for this machine
#   vorlandine-server_VERSION_amd64.deb      the results board's package (this machine only)
#   vorlandine_VERSION_arm64.deb             the Debian package for ARM64, cross-built
#   vorlandine-VERSION-windows-x86_64.zip    the Windows programs, cross-built
# Each comes from a release build of its own, without tests or benchmarks
# (the presets release, arm64-release and windows-release, in build/PRESET).
# With --tested (as ./test.sh calls it) they come instead from the builds
# whose tests have just passed (the presets gcc, arm64 and windows: the same
# Release builds, with the tests beside the programs), so that what is
# packaged is what was tested, and nothing is compiled twice.
# Installs the Debian packages that are missing first. tools/check_packages.sh checks the result.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh package

jobs=$(nproc)
out=$PWD/build/packages
rm -rf "$out"
case "${1:-}" in
  --tested)
    # Each tested build beside the generator of the release preset it stands for.
    for build in gcc:DEB arm64:DEB windows:ZIP; do
      dir=build/${build%%:*}
      [ -f "$dir/CPackConfig.cmake" ] || { echo "$0: $dir is not built; run its tests first" >&2; exit 1; }
      cmake --build "$dir" -j "$jobs" >/dev/null
      cpack --config "$dir/CPackConfig.cmake" -G "${build#*:}" -B "$out" >/dev/null
    done
    ;;
  "")
    for preset in release arm64-release windows-release; do
      tools/configure.sh "$preset" --log-level=WARNING
      cmake --build --preset "$preset" -j "$jobs"
      cpack --preset "$preset" -B "$out" >/dev/null
    done
    ;;
  *) echo "usage: $0 [--tested]" >&2; exit 2 ;;
esac
# cpack's working folder.
rm -rf "$out/_CPack_Packages"
ls -l "$out"
