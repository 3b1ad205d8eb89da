#!/usr/bin/env bash
# Builds the program under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer in build/asan-e2e and drives it under Xvfb along
# two whole paths: start, intro, a real run, the results, x, q; and the same
# with the listing (x, v) before x, q. Any memory
# fault, undefined behaviour or leak ends the program with a non-zero code
# and fails the end-to-end test. Leaks inside the system's graphics
# libraries are suppressed by tests/lsan.supp, each entry with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake --preset asan-e2e -DVORLANDINE_WERROR=$werror --log-level=WARNING
cmake --build --preset asan-e2e -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=86
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=1
export UBSAN_OPTIONS=print_stacktrace=1
export VORLANDINE_BIN=$PWD/build/asan-e2e/vorlandine VORLANDINE_BUILD=$PWD/build/asan-e2e
for path in test_run_and_quit test_user_path; do
  bash "tests/e2e/$path.sh"
  echo "$path: no memory fault, no undefined behaviour, no leak outside tests/lsan.supp"
done
