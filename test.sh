#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit tests, the
# tests of the SDL host and the end-to-end tests under Xvfb on a GCC build;
# the Windows program cross-built with MinGW-w64, its unit tests, its
# kernel's divide check and its end-to-end tests under Wine; the unit tests
# again on a Clang build, under AddressSanitizer with
# UndefinedBehaviorSanitizer, and under ThreadSanitizer; then the fuzzers,
# and the program under LeakSanitizer along two end-to-end paths.
# In CI (CI set) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh test

jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

build() {  # build DIR COMPILER [CMAKE OPTIONS...]
  local dir=$1 compiler=$2
  shift 2
  cmake -S . -B "build/$dir" -DCMAKE_CXX_COMPILER="$compiler" -DVORLANDINE_WERROR=$werror "$@" >/dev/null
  cmake --build "build/$dir" -j "$jobs"
}

step() { printf '\n==== %s\n' "$*"; }

step "GCC: every test"
build gcc g++
ctest --test-dir build/gcc --output-on-failure -j "$jobs"

step "Windows (MinGW-w64, under Wine): unit tests, the kernel's divide check, end to end"
cmake -S . -B build/windows --toolchain cmake/toolchains/mingw-w64-x86_64.cmake \
  -DVORLANDINE_WERROR=$werror >/dev/null
cmake --build build/windows -j "$jobs"
ctest --test-dir build/windows --output-on-failure -j "$jobs"

step "Clang: unit tests and the kernel's divide check"
build clang clang++ -DVORLANDINE_PROGRAM=OFF -DVORLANDINE_BENCH=OFF
ctest --test-dir build/clang --output-on-failure -j "$jobs"

step "AddressSanitizer and UndefinedBehaviorSanitizer: unit tests"
build asan clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANDINE_SANITIZE=address,undefined \
  -DVORLANDINE_PROGRAM=OFF -DVORLANDINE_BENCH=OFF
ctest --test-dir build/asan --output-on-failure -j "$jobs" -L unit

step "ThreadSanitizer: unit tests"
build tsan clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANDINE_SANITIZE=thread \
  -DVORLANDINE_PROGRAM=OFF -DVORLANDINE_BENCH=OFF
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L unit

step "Fuzzing: parseNumber and the screen operations, a minute each"
tools/fuzz.sh 60

step "LeakSanitizer: the program end to end under Xvfb"
tools/leak_check.sh

step "All tests passed"
