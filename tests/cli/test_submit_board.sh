#!/usr/bin/env bash
# vorlandine-cli and the real results board (vorlandine-server, on SQLite in
# a temporary folder, on 127.0.0.1 and a free port, with a token): a
# measurement saved and submitted as a scheduled job does it (--submit URL
# --tag NAME --token-file FILE), read back from the board's API with this
# build's platform in it; the same result sent again ("already on the
# board"); without the token refused (401, exit 5); and a result file made
# by another build submitted by name. Under an emulator (Wine for the
# Windows build, qemu-user for the ARM64 one) it is that build's CLI that
# measures and submits: the board, a native Linux process, accepts it.
# Skipped (77) without a server program (VORLANDINE_SERVER).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "${VORLANDINE_SERVER:-}" ]; then
  echo "no vorlandine-server at '${VORLANDINE_SERVER:-}' (build the native tree first): skipped"
  exit 77
fi
work=$(mktemp -d)
export BOARD_LOGS=$work
source "$here/../server/board_lib.sh"
trap 'board_stop_all; rm -rf "$work"' EXIT
source "$here/cli_process.sh"

fail() {
  echo "FAIL: $*" >&2
  tail -5 "$work/board.log" >&2 || true
  exit 1
}

results=$work/results
export VORLANDINE_RESULTS_DIR
VORLANDINE_RESULTS_DIR=$(program_path "$results")

# member DOCUMENT PATH...: a member of a JSON document, by keys.
member() {
  /usr/bin/python3 -c 'import json, sys
value = json.load(open(sys.argv[1]))
for key in sys.argv[2:]: value = value[key]
print(value)' "$@"
}

token=board-$RANDOM$RANDOM$RANDOM
printf '%s\n' "$token" >"$work/board.token"
# A tokens file holds "sha256:" and the token's SHA-256 in hexadecimal.
echo "sha256:$(printf %s "$token" | sha256sum | cut -d' ' -f1)" >"$work/tokens"
board_start board --db "sqlite:$work/board.sqlite" --tokens "$work/tokens"
url=$BOARD_URL
token_file=$(program_path "$work/board.token")

# The scheduled job's command, with one run: the report, where it is saved,
# then where it went on the board.
run --runs 1 -q --submit "$url" --tag "$platform-job" --token-file "$token_file"
[ "$code" = 0 ] || fail "--submit: exit $code: $(cat "$work/err")"
id=$(sed -n 's/^Saved as \([0-9a-f]\{8\}\) in .*/\1/p' "$work/out")
[ -n "$id" ] || fail "no 'Saved as' line: $(cat "$work/out")"
full_id=$(basename "$(ls "$results"/"$id"*.json)" .json)
[ "$(tail -1 "$work/out")" = "submitted $id to $url: $url/results/$full_id" ] ||
  fail "the last line is not the submission's: $(tail -3 "$work/out")"
! grep -q "$token" "$work/out" "$work/err" "$work/board.log" || fail "the token was printed or logged"

# The board holds the result as it was saved, from this build.
curl -sf "$url/api/v1/results/$full_id" -o "$work/stored.json" || fail "the board does not have $full_id"
[ "$(member "$work/stored.json" result_id)" = "$full_id" ] || fail "the board holds $(member "$work/stored.json" result_id)"
[ "$(member "$work/stored.json" program build platform)" = "$platform" ] ||
  fail "the board's result is of $(member "$work/stored.json" program build platform), not $platform"
[ "$(member "$work/stored.json" tag)" = "$platform-job" ] || fail "the tag on the board: $(member "$work/stored.json" tag)"

# Sent again: stored once.
run submit "$platform-job" --to "$url" --token-file "$token_file"
[ "$code" = 0 ] || fail "submit again: exit $code: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$id already on the board at $url: $url/results/$full_id" ] || fail "submit again said: $(cat "$work/out")"

# Without the token: refused at once, the result still saved.
run submit "$id" --to "$url"
[ "$code" = 5 ] || fail "no token: exit $code: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" = 1 ] || fail "no token said: $(cat "$work/err")"
grep -q "^vorlandine-cli: $id not submitted to $url: HTTP 401 (.*); give the board's token with --token-file; saved in " "$work/err" ||
  fail "no token said: $(cat "$work/err")"

# A result file of another build (the fixture's: Linux x86-64), by its path.
fixture=$here/fixtures/submit/two_threads.json
run submit "$(program_path "$fixture")" --to "$url" --token-file "$token_file"
[ "$code" = 0 ] || fail "submit FILE: exit $code: $(cat "$work/err")"
grep -qx "submitted 6b78a084 to $url: $url/results/6b78a0845285bb7cd98195c208af801f" "$work/out" ||
  fail "submit FILE said: $(cat "$work/out")"
curl -sf "$url/api/v1/results/6b78a0845285bb7cd98195c208af801f" -o /dev/null || fail "the board does not have the file's result"

echo "vorlandine-cli ($platform${launcher:+, under $(basename "$launcher")}): measured and submitted $full_id, accepted by vorlandine-server; sent again: already on the board; no token: 401; a file of another build: accepted"
