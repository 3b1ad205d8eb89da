#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp) in the asan preset (Clang,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for SECONDS
# (default 60), as many at once as there are processors. The committed seeds
# in fuzz/corpus/<target>/ start each run; what the fuzzer learns goes to
# build/asan/fuzz/corpus/<target>/ and stays out of the source tree. Fails on
# any crash, hang, leak or sanitizer report, leaving the input that caused it
# in build/asan/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac
werror=OFF
[ -n "${CI:-}" ] && werror=ON

names=()
for source in fuzz/*_fuzz.cpp; do names+=("$(basename "$source" _fuzz.cpp)"); done

tools/configure.sh asan -DVORLANDINE_WERROR=$werror --log-level=WARNING
cmake --build --preset asan -j "$(nproc)" --target "${names[@]/#/fuzz_}"

out=build/asan/fuzz
mkdir -p "$out/findings"

# fuzz_one NAME: runs one target for SECONDS; its one-line verdict goes to
# build/asan/fuzz/NAME.verdict, its exit status is the verdict's.
fuzz_one() {
  local name=$1 work=$out/corpus/$1 log=$out/$1.log seeds=()
  mkdir -p "$work"
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  # -timeout: an input that runs for 10 s is a hang; -error_exitcode: any
  # sanitizer report counts, as does a leak (on by default under ASan).
  if "build/asan/fuzz_$name" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 \
       -error_exitcode=77 -print_final_stats=1 -artifact_prefix="$out/findings/$name-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz_$name for $seconds s ... ${runs:-?} executions, no finding" >"$out/$name.verdict"
  else
    {
      echo "fuzz_$name for $seconds s ... FAILED"
      grep -E 'ERROR|runtime error|rule broken|Test unit written|SUMMARY' "$log" | head -20 || true
      echo "full log: $log"
    } >"$out/$name.verdict"
    return 1
  fi
}

# The targets run side by side, one per processor, each on a whole
# processor for its SECONDS.
status=0
running=0
for name in "${names[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for name in "${names[@]}"; do cat "$out/$name.verdict"; done
exit $status
