#!/usr/bin/env bash
# The diagnostics see a deliberate load: vorlandine-cli bound to processor 0
# while a busy loop, bound there too, takes its share of that processor,
# must warn that another program used a plausible part of a processor. A
# run with nothing started beside it must not, when the machine is quiet
# enough to tell: other users' work counts as other processes too, so on a
# busy machine that half is skipped and says so. Linux only: the cross
# builds' emulators have no taskset to obey.
set -euo pipefail
cli=${VORLANDINE_CLI:?the program to test}
if [ -n "${VORLANDINE_CLI_LAUNCHER:-}" ]; then
  echo "skipped: under $(basename "$VORLANDINE_CLI_LAUNCHER")"
  exit 77
fi
if ! command -v taskset >/dev/null || ! taskset -c 0 true 2>/dev/null; then
  echo "skipped: cannot bind to processor 0"
  exit 77
fi

work=$(mktemp -d)
busy=
cleanup() {
  if [ -n "$busy" ]; then
    kill "$busy" 2>/dev/null || true
    wait "$busy" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# Results are saved into the test's own folder, never the user's.
export VORLANDINE_RESULTS_DIR=$work/results

fail() { echo "FAIL: $*" >&2; exit 1; }

# other_processes REPORT: the report's other-processes percentage and its
# warning codes, as "PERCENT CODE,CODE,...".
other_processes() {
  python3 - "$1" <<'PYTHON'
import json, sys
report = json.load(open(sys.argv[1]))
codes = [warning["code"] for warning in report["warnings"]]
print(report["diagnostics"]["other_processes_percent"], ",".join(codes))
PYTHON
}

# The busy loop ends by itself after two minutes should the trap never run.
timeout 120 taskset -c 0 sh -c 'while :; do :; done' &
busy=$!
timeout 100 taskset -c 0 "$cli" --runs 1 --json >"$work/loaded.json" </dev/null || fail "loaded run: exit $?"
kill "$busy"
wait "$busy" 2>/dev/null || true
busy=
read -r percent codes < <(other_processes "$work/loaded.json")
echo "loaded: other processes $percent %, warnings: ${codes:-none}"
# The loop had about half of processor 0; the most is a processor's worth
# for each processor, since whatever else ran counts too.
python3 -c "import sys; sys.exit(not 20 <= float('$percent') <= 100 * $(nproc))" ||
  fail "other processes $percent % beside a busy loop"
[[ ",$codes," == *,other_processes,* ]] || fail "no other_processes warning beside a busy loop: $codes"

# busy_ticks: the non-idle ticks of all processors so far.
busy_ticks() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8; exit }' /proc/stat; }
before=$(busy_ticks)
sleep 1
quiet=$(( $(busy_ticks) - before ))
if [ "$quiet" -gt 1 ]; then
  echo "idle half skipped: other programs used $quiet ticks of the last second"
  exit 0
fi
timeout 100 "$cli" --runs 1 --json >"$work/idle.json" </dev/null || fail "idle run: exit $?"
read -r percent codes < <(other_processes "$work/idle.json")
echo "idle: other processes $percent %, warnings: ${codes:-none}"
[[ ",$codes," != *,other_processes,* ]] || fail "an other_processes warning with nothing started: $percent %"
