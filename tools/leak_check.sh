#!/usr/bin/env bash
# Builds the program under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer in the asan preset and drives it under Xvfb along
# two whole paths: start, intro, a real run, the results, x, q; and the same
# with the listing (x, v) before x, q. Any memory
# fault, undefined behaviour or leak ends the program with a non-zero code
# and fails the end-to-end test. Leaks inside the system's graphics
# libraries are suppressed by tests/lsan.supp, each entry with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
[ -n "${CI:-}" ] && werror=ON
tools/configure.sh asan -DVORLANDINE_WERROR=$werror --log-level=WARNING
cmake --build --preset asan -j "$(nproc)" --target vorlandine e2e_send_close

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=86
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=1
export UBSAN_OPTIONS=print_stacktrace=1
export VORLANDINE_BIN=$PWD/build/asan/vorlandine VORLANDINE_BUILD=$PWD/build/asan
for path in test_run_and_quit test_user_path; do
  bash "tests/e2e/$path.sh"
  echo "$path: no memory fault, no undefined behaviour, no leak outside tests/lsan.supp"
done
