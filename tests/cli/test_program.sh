#!/usr/bin/env bash
# vorlandine-cli as a user starts it, with the real kernel: the version, a
# bad command line, two runs of two threads as JSON, the plain text when
# stdout is a file, one processor under taskset, a report that cannot be
# written, and Ctrl+C in the middle of the runs, at once and in a sustained
# run. Under an emulator (VORLANDINE_CLI_LAUNCHER set: Wine for the Windows
# build, qemu-user for the ARM64 one) the program's start, its exit codes
# and one run as JSON.
set -euo pipefail
cli=${VORLANDINE_CLI:?the program to test}
launcher=${VORLANDINE_CLI_LAUNCHER:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Results are saved into the test's own folder, never the user's (under
# Wine, in the prefix's terms).
export VORLANDINE_RESULTS_DIR=$work/results
if [ "$(basename "${launcher:-none}")" = wine ]; then VORLANDINE_RESULTS_DIR=$(winepath -w "$work/results"); fi

fail() { echo "FAIL: $*" >&2; exit 1; }

# run ARGUMENTS...: the program's exit code in $code, its streams in
# $work/out and $work/err.
run() {
  code=0
  if [ -n "$launcher" ]; then
    "$launcher" "$cli" "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
  else
    "$cli" "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
  fi
  # Windows ends lines with CR LF.
  sed -i 's/\r$//' "$work/out" "$work/err"
}

run --version
[ "$code" = 0 ] || fail "--version: exit $code"
[ "$(cat "$work/out")" = "vorlandine-cli $VORLANDINE_VERSION" ] || fail "--version printed: $(cat "$work/out")"

run --runs 0
[ "$code" = 2 ] || fail "--runs 0: exit $code"
[ ! -s "$work/out" ] || fail "--runs 0 wrote on stdout"
[ "$(cat "$work/err")" = "vorlandine-cli: --runs: 0 is out of range 1 to 1000" ] || fail "--runs 0 said: $(cat "$work/err")"

# The JSON read back: every run counted right, the threads and the rank.
check_json() {  # RUNS THREADS
  python3 - "$work/out" "$1" "$2" <<'PYTHON'
import json, os, sys
report = json.load(open(sys.argv[1]))
runs, threads = int(sys.argv[2]), int(sys.argv[3])
assert report["schema_version"] == 3, report["schema_version"]
assert report["program"]["name"] == "vorlandine-cli" and report["program"]["version"] == os.environ["VORLANDINE_VERSION"], report["program"]
assert report["machine"]["online_processors"] >= 1
assert len(report["runs"]) == runs, report["runs"]
for run in report["runs"]:
    assert run["primes"] == 1000000, run
    assert isinstance(run["index"], int) and run["index"] > 0, run
    assert len(run.get("threads", [])) == threads, run
index = report["summary"]["index"]
assert sorted(run["index"] for run in report["runs"])[(runs - 1) // 2] <= index, report["summary"]
ranking = report["ranking"]
rows = ranking["rows"]
assert len(rows) == 20 and rows[0]["this_machine"] and rows[0]["score"] == ranking["index"], rows[0]
assert ranking["rank"] == 1 + sum(row["score"] > ranking["index"] for row in rows[1:]), ranking
assert ("threads" in report) == (threads > 0)
if threads:
    assert report["threads"]["count"] == threads and isinstance(report["threads"]["pinned"], bool)
PYTHON
}

if [ -n "$launcher" ]; then
  run --runs 1 --json
  [ "$code" = 0 ] || fail "--runs 1 --json: exit $code: $(cat "$work/err")"
  check_json 1 0 || fail "--runs 1 --json: $(cat "$work/out")"
  echo "vorlandine-cli under $(basename "$launcher"): version, usage error and one run as JSON"
  exit 0
fi

run --threads 2 --runs 2 --json
[ "$code" = 0 ] || fail "--threads 2 --runs 2 --json: exit $code: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "progress or more on stderr off a terminal: $(cat "$work/err")"
check_json 2 2 || fail "--threads 2 --runs 2 --json: $(cat "$work/out")"

# Confined to one processor, as taskset or a container's cpuset does: one
# thread, pinned, and that one processor counted.
if command -v taskset >/dev/null && [ "$(nproc --all)" -ge 2 ]; then
  code=0
  env -u NUMBER_OF_PROCESSORS taskset -c 0 "$cli" --threads all --json >"$work/out" 2>"$work/err" </dev/null ||
    code=$?
  [ "$code" = 0 ] || fail "taskset -c 0 --threads all: exit $code: $(cat "$work/err")"
  python3 - "$work/out" <<'PYTHON' || fail "taskset -c 0 --threads all: $(cat "$work/out")"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["threads"]["count"] == 1 and report["threads"]["pinned"] is True, report["threads"]
assert report["machine"]["usable_processors"] == 1, report["machine"]
assert report["machine"]["number_of_processors"] == "1", report["machine"]
PYTHON
fi

run
[ "$code" = 0 ] || fail "one run: exit $code"
! grep -q $'\x1b' "$work/out" || fail "escape codes in the text on a file"
! LC_ALL=C grep -q '[^ -~]' "$work/out" || fail "other than printable ASCII in the text on a file"
grep -q '^VORLANdine index: [0-9]* > REAL (MonoThread)$' "$work/out" || fail "no index line: $(cat "$work/out")"
[ "$(grep -cE '^.{41}: +[0-9]+( #+)?$' "$work/out")" = 20 ] || fail "not 20 ranking rows: $(cat "$work/out")"

# A report that cannot be written: exit 1 and one line on stderr.
for arguments in "--version" "--runs 1 --json"; do
  code=0
  # shellcheck disable=SC2086
  "$cli" $arguments >/dev/full 2>"$work/err" </dev/null || code=$?
  [ "$code" = 1 ] || fail "$arguments >/dev/full: exit $code"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$arguments >/dev/full said: $(cat "$work/err")"
done

# Ctrl+C: the program ends at once, with 130 and nothing on stdout. The
# signal is sent once it is busy measuring (CPU time used).
"$cli" --runs 1000 --json >"$work/out" 2>"$work/err" </dev/null &
pid=$!
for _ in $(seq 100); do
  [ "$(awk '{print $14}' "/proc/$pid/stat" 2>/dev/null || echo 0)" -gt 0 ] && break
  sleep 0.05
done
kill -INT "$pid"
code=0
wait "$pid" || code=$?
[ "$code" = 130 ] || fail "Ctrl+C: exit $code"
[ ! -s "$work/out" ] || fail "Ctrl+C left on stdout: $(cat "$work/out")"
# Ctrl+C in a sustained run: the run in flight ends, and what was measured
# is reported as interrupted, with 130. The signal is sent after 1.5 s of
# CPU time, about one run; the trap ends the program should it not end.
"$cli" --duration 10m --json >"$work/out" 2>"$work/err" </dev/null &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 600); do
  [ "$(awk '{print $14}' "/proc/$pid/stat" 2>/dev/null || echo 0)" -gt 150 ] && break
  sleep 0.05
done
kill -INT "$pid"
for _ in $(seq 1200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
! kill -0 "$pid" 2>/dev/null || fail "Ctrl+C in --duration: still running a minute later"
code=0
wait "$pid" || code=$?
[ "$code" = 130 ] || fail "Ctrl+C in --duration: exit $code: $(cat "$work/err")"
python3 - "$work/out" <<'PYTHON' || fail "Ctrl+C in --duration: $(cat "$work/out")"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["sustained"]["interrupted"] is True, report["sustained"]
assert report["summary"]["stopped_by"] == "interrupted", report["summary"]
assert len(report["runs"]) >= 1 and all(run["primes"] == 1000000 for run in report["runs"]), report["runs"]
PYTHON

echo "vorlandine-cli: version, usage error, threads as JSON, plain text, taskset, a full disk, Ctrl+C, Ctrl+C in --duration"
