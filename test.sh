#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit tests, the
# tests of the SDL host and the end-to-end tests under Xvfb on a GCC build;
# the Windows programs cross-built with MinGW-w64 and the ARM64 programs
# cross-built with Debian's aarch64 g++, each with its unit tests, its
# kernel's divide check and its end-to-end tests (under Wine, under
# qemu-user); the kernel's divide check under Clang; every program and the
# unit tests again under AddressSanitizer with UndefinedBehaviorSanitizer
# (with the software extended format) and the unit tests under
# ThreadSanitizer, both built by Clang; then, from the AddressSanitizer
# build, the fuzzers and the program under LeakSanitizer along two
# end-to-end paths; and the packages. Every build is a preset of
# CMakePresets.json. In CI (CI set) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh test

jobs=$(nproc)
builds=(gcc windows arm64 clang asan tsan)

# The builds compile one after another in the background, at the lowest
# processor priority, while the tests of the builds before them run here at
# the normal one: a test has the processors whenever it needs them, and the
# time the tests spend waiting on windows, Wine, qemu and servers goes to the
# compilers.
rm -rf build/logs
setsid nice -n 19 tools/build_presets.sh "${builds[@]}" &
builder=$!
trap 'kill -TERM -- "-$builder" 2>/dev/null || true' EXIT

# built PRESET: waits for the preset's build, shows its output and stops the
# script if it failed.
built() {
  local status=build/logs/$1.status
  while [ ! -f "$status" ] && kill -0 "$builder" 2>/dev/null; do sleep 1; done
  cat "build/logs/$1.log" 2>/dev/null || true
  if [ "$(cat "$status" 2>/dev/null)" != 0 ]; then
    echo "test.sh: the $1 build failed (build/logs/$1.log)" >&2
    exit 1
  fi
}

# Tests one preset once its build is done; further arguments go to ctest.
preset() {
  local name=$1
  shift
  built "$name"
  ctest --preset "$name" -j "$jobs" "$@"
}

step() { printf '\n==== %s\n' "$*"; }

step "GCC: every test"
preset gcc

step "Windows (MinGW-w64, under Wine): unit tests, the kernel's divide check, end to end"
preset windows

step "ARM64 (aarch64, under qemu-user): unit tests, the kernel's divide check, end to end"
preset arm64

step "Clang: the kernel's divide check and the layers"
preset clang

step "AddressSanitizer and UndefinedBehaviorSanitizer, software extended format: every program built, unit tests"
preset asan

step "Fuzzing (the asan build): parseNumber, the screen operations and the two extended formats, a minute each"
tools/fuzz.sh 60

step "LeakSanitizer (the asan build): the program end to end under Xvfb"
tools/leak_check.sh

step "Packages: the Debian packages (amd64, arm64) and the Windows zip, made from the tested builds and checked"
tools/package.sh --tested
tools/check_packages.sh

# Last: the ThreadSanitizer build compiled while the fuzzers, the leak check
# and the packages ran.
step "ThreadSanitizer: unit tests"
preset tsan

step "All tests passed"
