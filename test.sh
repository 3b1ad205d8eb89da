#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit tests, the
# tests of the SDL host and the end-to-end tests under Xvfb on a GCC build;
# the Windows programs cross-built with MinGW-w64 and the ARM64 programs
# cross-built with Debian's aarch64 g++, each with its unit tests, its
# kernel's divide check and its end-to-end tests (under Wine, under
# qemu-user); the programs' code under Clang with its kernel's divide check;
# the unit tests again under AddressSanitizer with
# UndefinedBehaviorSanitizer (with the software extended format) and under
# ThreadSanitizer, both built by Clang; then the fuzzers, the program under
# LeakSanitizer along two end-to-end paths, and the packages. Every build is
# a preset of CMakePresets.json.
# In CI (CI set) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh test

jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# Configures, builds and tests one preset of CMakePresets.json (its build
# folder is build/PRESET); further arguments go to ctest.
preset() {
  local name=$1
  shift
  cmake --preset "$name" -DVORLANDINE_WERROR=$werror --log-level=WARNING
  cmake --build --preset "$name" -j "$jobs"
  ctest --preset "$name" -j "$jobs" "$@"
}

step() { printf '\n==== %s\n' "$*"; }

step "GCC: every test"
preset gcc

step "Windows (MinGW-w64, under Wine): unit tests, the kernel's divide check, end to end"
preset windows

step "ARM64 (aarch64, under qemu-user): unit tests, the kernel's divide check, end to end"
preset arm64

step "Clang: the programs' code under Clang's warnings, the kernel's divide check, the layers"
preset clang

step "AddressSanitizer and UndefinedBehaviorSanitizer, software extended format: unit tests"
preset asan

step "ThreadSanitizer: unit tests"
preset tsan

step "Fuzzing: parseNumber, the screen operations and the two extended formats, a minute each"
tools/fuzz.sh 60

step "LeakSanitizer: the program end to end under Xvfb"
tools/leak_check.sh

step "Packages: the Debian packages (amd64, arm64) and the Windows zip, made from the tested builds and checked"
tools/package.sh --tested
tools/check_packages.sh

step "All tests passed"
