#!/usr/bin/env bash
# Installs the Debian packages that are missing for building and running the
# program ("run"), for cross-building the Windows program ("windows") or the
# ARM64 Linux programs ("arm64"), for making the packages ("package"), for
# building and running every test ("test"), or for the benchmarks by hand
# ("bench": the results board's load comes from wrk). Cross builds draw the icon with a
# tool built for this machine, hence g++ and libpng there too. The ARM64
# libraries come from Debian's multiarch packages: the arm64 architecture is
# added to dpkg when it is missing.
set -euo pipefail

run_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libcli11-dev nlohmann-json3-dev libvalijson-dev libboost-dev
  libpng-dev libcpp-httplib-dev libssl-dev libsqlitecpp-dev libsqlite3-dev libpqxx-dev)
windows_packages=(cmake ninja-build g++ libpng-dev g++-mingw-w64-x86-64-posix libcli11-dev nlohmann-json3-dev libvalijson-dev libboost-dev)
arm64_packages=(cmake ninja-build g++ libpng-dev g++-aarch64-linux-gnu libsdl2-dev:arm64 libx11-dev:arm64 libstdc++6:arm64
  libcli11-dev nlohmann-json3-dev libvalijson-dev libboost-dev googletest qemu-user libcpp-httplib-dev:arm64)
package_packages=("${run_packages[@]}" "${windows_packages[@]}" "${arm64_packages[@]}" dpkg-dev file)
test_packages=("${package_packages[@]}" lintian desktop-file-utils appstream
  clang libclang-rt-14-dev binutils python3
  libgtest-dev libgmock-dev libbenchmark-dev googletest
  xvfb xauth xdotool imagemagick x11-utils libx11-dev wine wine64 groff-base man-db
  postgresql chromium chromium-driver python3-selenium systemd)
bench_packages=("${run_packages[@]}" libbenchmark-dev wrk postgresql)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  arm64) wanted=("${arm64_packages[@]}") ;;
  package) wanted=("${package_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  bench) wanted=("${bench_packages[@]}") ;;
  *) echo "usage: $0 run|windows|arm64|package|test|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo[@]}" dpkg --add-architecture arm64
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
