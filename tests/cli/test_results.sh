#!/usr/bin/env bash
# A newcomer's first use of the saved results, with the real kernel: a
# measurement saved, another with a tag, history, compare, show --json, a
# file that is no result refused by import, and two programs saving at once
# (both kept). Every document is checked against the published schema's
# required members. Under an emulator (Wine, qemu-user) one run is saved
# and read back, and its file is left at VORLANDINE_RESULT_OUT for another
# build to import; the native run imports such files
# (VORLANDINE_FOREIGN_RESULTS, space-separated) when they exist.
set -euo pipefail
work=$(mktemp -d)
source "$(dirname "$0")/cli_process.sh"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
schema=$(cd "$(dirname "$0")/../.." && pwd)/results/schema/result.schema.json

# The program sees its results folder in its own system's terms.
results=$work/results
export VORLANDINE_RESULTS_DIR=$results
if [ "$(basename "${launcher:-none}")" = wine ]; then VORLANDINE_RESULTS_DIR=$(winepath -w "$results"); fi


# The id of the result saved by the last text report.
saved_id() { sed -n 's/^Saved as \([0-9a-f]\{8\}\) in .*/\1/p' "$work/out"; }

check_result() {  # FILE
  python3 - "$1" "$schema" <<'PYTHON'
import json, re, sys
document = json.load(open(sys.argv[1]))
schema = json.load(open(sys.argv[2]))
missing = [name for name in schema["required"] if name not in document]
assert not missing, missing
assert document["schema_version"] == schema["properties"]["schema_version"]["const"], document["schema_version"]
assert re.fullmatch("[0-9a-f]{32}", document["result_id"]), document["result_id"]
assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", document["created_at"]), document["created_at"]
assert document["program"]["build"]["extended_format"] in ("x87", "software"), document["program"]
PYTHON
}

run --runs 1 --tag emulated
[ "$code" = 0 ] || fail "one run: exit $code: $(cat "$work/err")"
first=$(saved_id)
[ -n "$first" ] || fail "no 'Saved as' line: $(tail -3 "$work/out")"
file=$(ls "$results"/"$first"*.json)
check_result "$file" || fail "the saved result: $(cat "$file")"

if [ -n "$launcher" ]; then
  run show emulated --json
  [ "$code" = 0 ] || fail "show --json: exit $code: $(cat "$work/err")"
  cmp -s "$work/out" <(sed 's/\r$//' "$file") || fail "show --json is not the saved file"
  if [ -n "${VORLANDINE_RESULT_OUT:-}" ]; then cp "$file" "$VORLANDINE_RESULT_OUT"; fi
  echo "vorlandine-cli under $(basename "$launcher"): a result saved, shown and left for import"
  exit 0
fi

# Two measurements of four runs each: enough for a 95 % interval.
run --runs 4 -q
[ "$code" = 0 ] || fail "--runs 4: exit $code: $(cat "$work/err")"
before=$(saved_id)
run --runs 4 -q --tag after --note "a newcomer's second measurement"
[ "$code" = 0 ] || fail "--runs 4 --tag after: exit $code: $(cat "$work/err")"

run history
[ "$code" = 0 ] || fail "history: exit $code"
[ "$(grep -c '^[0-9a-f]\{8\}  ' "$work/out")" = 3 ] || fail "history does not list 3 results: $(cat "$work/out")"
head -2 "$work/out" | tail -1 | grep -q ' after$' || fail "the newest is not first: $(cat "$work/out")"

run compare "$before" after
[ "$code" = 0 ] || fail "compare: exit $code: $(cat "$work/err")"
grep -qE '^(B is [0-9.]+ % (faster|slower) \(95 % CI|no difference shown \(95 % CI)' "$work/out" ||
  fail "compare gave no verdict: $(cat "$work/out")"

run show after --json
[ "$code" = 0 ] || fail "show --json: exit $code"
cp "$work/out" "$work/shown.json"
check_result "$work/shown.json" || fail "show --json: $(cat "$work/shown.json")"

# A file that is no result is refused by name, and nothing is imported.
echo '{"benchmark": "other", "score": 1}' >"$work/foreign.json"
run import "$work/foreign.json"
[ "$code" = 5 ] || fail "import of a foreign file: exit $code"
grep -q "foreign.json: not a result: " "$work/err" || fail "import said: $(cat "$work/err")"

# A result made by another build (the ARM64 or Windows program), when its
# tests have left one.
for foreign in ${VORLANDINE_FOREIGN_RESULTS:-}; do
  if [ ! -f "$foreign" ]; then
    echo "no result of another build at $foreign: its import is not tested"
    continue
  fi
  run import "$foreign"
  [ "$code" = 0 ] || fail "import $foreign: exit $code: $(cat "$work/err")"
  run compare "$before" "$foreign"
  [ "$code" = 0 ] || fail "compare with $foreign: exit $code: $(cat "$work/err")"
  echo "imported and compared $foreign"
done

# Two programs saving at once: both results kept.
count=$(ls "$results"/*.json | wc -l)
"$cli" --runs 1 -q >"$work/one" 2>&1 </dev/null & pids+=($!)
"$cli" --runs 1 -q >"$work/two" 2>&1 </dev/null & pids+=($!)
wait "${pids[0]}" || fail "the first of two at once: $(cat "$work/one")"
wait "${pids[1]}" || fail "the second of two at once: $(cat "$work/two")"
pids=()
[ "$(ls "$results"/*.json | wc -l)" = $((count + 2)) ] || fail "not both results kept: $(ls "$results")"

# A results folder that cannot be made (under a regular file; root writes
# through any mode): the report, one line on stderr, exit 4.
VORLANDINE_RESULTS_DIR=$work/foreign.json/results run --runs 1 -q
[ "$code" = 4 ] || fail "a folder under a file: exit $code"
grep -q '^VORLANdine index: ' "$work/out" || fail "the report was not shown: $(cat "$work/out")"
[ "$(wc -l <"$work/err")" = 1 ] || fail "a folder under a file said: $(cat "$work/err")"
echo "vorlandine-cli: saved, tagged, history, compare, show --json, import refused, two at once, exit 4"
