#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp) with Clang in build/fuzz and
# runs each for SECONDS (default 60), one after the other. The committed seeds
# in fuzz/corpus/<target>/ start each run; what the fuzzer learns goes to
# build/fuzz/corpus/<target>/ and stays out of the source tree. Fails on the
# first crash, hang, leak or sanitizer report, leaving the input that caused it
# in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac
werror=OFF
[ -n "${CI:-}" ] && werror=ON

cmake --preset fuzz -DVORLANDINE_WERROR=$werror --log-level=WARNING
cmake --build --preset fuzz -j "$(nproc)"

mkdir -p build/fuzz/findings
status=0
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  work=build/fuzz/corpus/$name
  log=build/fuzz/$name.log
  mkdir -p "$work"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  printf 'fuzz_%s for %s s ... ' "$name" "$seconds"
  # -timeout: an input that runs for 10 s is a hang; -error_exitcode: any
  # sanitizer report counts, as does a leak (on by default under ASan).
  if "build/fuzz/fuzz_$name" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 \
       -error_exitcode=77 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$name-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "${runs:-?} executions, no finding"
  else
    echo "FAILED"
    grep -E 'ERROR|runtime error|rule broken|Test unit written|SUMMARY' "$log" | head -20 || true
    echo "full log: $log"
    status=1
  fi
done
exit $status
