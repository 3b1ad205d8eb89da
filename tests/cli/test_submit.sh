#!/usr/bin/env bash
# vorlandine-cli handing saved results to a stand-in board
# (tests/cli/stub_board.py, on 127.0.0.1 and a port of its own) as a user
# does: a new result (201), the same again (200, "already on the board"), a
# board that is down for a moment (503, then 201) behind a path prefix and
# with a token, a board that refuses (400, not tried again), a port where
# nothing listens (exit 5 after the retries, the result still saved), and
# https with a self-signed certificate: trusted through SSL_CERT_FILE on
# Linux (the ARM64 build under qemu-user too), refused as untrusted by
# Windows (under Wine), and on Linux refused without it. The results are the
# fixtures in tests/cli/fixtures/submit: no measurement here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
boards=()
cleanup() {
  for pid in "${boards[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/cli_process.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

results=$work/results
export VORLANDINE_RESULTS_DIR
VORLANDINE_RESULTS_DIR=$(program_path "$results")

# start_board SCRIPT [tls]: a stand-in board answering as SCRIPT says; its
# URL in $url, its log of requests in $log.
start_board() {
  local name=board${#boards[@]}
  log=$work/$name.log
  : >"$log"
  local tls=()
  if [ "${2:-}" = tls ]; then tls=(--cert "$work/cert.pem" --key "$work/key.pem"); fi
  /usr/bin/python3 "$here/stub_board.py" --port-file "$work/$name.port" --log "$log" --script "$1" "${tls[@]}" &
  boards+=($!)
  for _ in $(seq 100); do
    [ -f "$work/$name.port" ] && break
    sleep 0.05
  done
  [ -f "$work/$name.port" ] || fail "the stand-in board did not start"
  url=http${2:+s}://127.0.0.1:$(cat "$work/$name.port")
}

# logged FIELD: that field of every request the board got, one a line.
logged() {
  /usr/bin/python3 -c 'import json, sys
for line in open(sys.argv[1]): print(json.loads(line)[sys.argv[2]])' "$log" "$1"
}

single=$here/fixtures/submit/single_thread.json
threads=$here/fixtures/submit/two_threads.json
run import "$(program_path "$single")" "$(program_path "$threads")"
[ "$code" = 0 ] || fail "import of the fixtures: exit $code: $(cat "$work/err")"
one=693ce555
two=6b78a084

# A new result, then the same again: the board keeps it once.
start_board board
run submit "$one" --to "$url"
[ "$code" = 0 ] || fail "submit: exit $code: $(cat "$work/err")"
[ "$(cat "$work/out")" = "submitted $one to $url: $url/results/stub-${one}db29cad86221a4b9a1df8f8b" ] ||
  fail "submit said: $(cat "$work/out")"
[ "$(logged path)" = /api/v1/results ] || fail "posted to $(logged path)"
[ "$(logged content_type)" = application/json ] || fail "sent as $(logged content_type)"
[ "$(logged authorization)" = None ] || fail "an Authorization field without a token"
run submit fixture --to "$url/"
[ "$code" = 0 ] || fail "submit again: exit $code: $(cat "$work/err")"
grep -qx "$one already on the board at $url: $url/results/stub-$one.*" "$work/out" ||
  fail "submit again said: $(cat "$work/out")"

# Down for a moment, behind a prefix, with a token: sent again after 1 s,
# with the token in the Authorization field and nowhere else.
token=s3cr3t-$RANDOM$RANDOM
printf '%s\n' "$token" >"$work/board.token"
start_board 503,201
run submit fixture-threads --to "$url/lab/" --token-file "$(program_path "$work/board.token")"
[ "$code" = 0 ] || fail "503 then 201: exit $code: $(cat "$work/err")"
grep -qx "submitted $two to $url/lab: $url/lab/results/stub-$two.*" "$work/out" || fail "503 then 201 said: $(cat "$work/out")"
[ "$(logged path | sort -u)" = /lab/api/v1/results ] || fail "posted to $(logged path)"
[ "$(logged authorization | sort -u)" = "Bearer $token" ] || fail "the board got $(logged authorization)"
[ "$(logged status | tr '\n' ' ')" = "503 201 " ] || fail "the board answered $(logged status)"
! grep -q "$token" "$work/out" "$work/err" || fail "the token was printed"

# A board that refuses: said in one line with its error and field, not
# tried again.
start_board 400
run submit "$(program_path "$single")" --to "$url"
[ "$code" = 5 ] || fail "400: exit $code"
[ "$(wc -l <"$work/err")" = 1 ] || fail "400 said: $(cat "$work/err")"
grep -q "^vorlandine-cli: $one not submitted to $url: HTTP 400 (run 1: index 99 is not floor(500 / 5) = 100, at /runs/0/index); saved in " "$work/err" ||
  fail "400 said: $(cat "$work/err")"
[ "$(wc -l <"$log")" = 1 ] || fail "a refused result was sent $(wc -l <"$log") times"

# Nothing listens: 4 attempts, 1 s, 2 s and 4 s apart, then exit 5 with the
# result where it was.
closed=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
run submit "$two" --to "http://127.0.0.1:$closed"
[ "$code" = 5 ] || fail "nothing listening: exit $code: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" = 1 ] || fail "nothing listening said: $(cat "$work/err")"
grep -q "^vorlandine-cli: $two not submitted to http://127.0.0.1:$closed: .* (4 attempts); saved in .*$two" "$work/err" ||
  fail "nothing listening said: $(cat "$work/err")"
run show "$two" --json
[ "$code" = 0 ] || fail "the result is gone after a failed submission: $(cat "$work/err")"

# https with a certificate of the test's own.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
start_board board tls
if $wine; then
  run submit "$one" --to "$url"
  [ "$code" = 5 ] || fail "https, a certificate Windows does not trust: exit $code: $(cat "$work/out")"
  # Windows names the certificate's fault; Wine says only that the
  # handshake failed.
  grep -qE "not submitted to $url: (the server's certificate is not trusted|the TLS handshake failed)" "$work/err" ||
    fail "https said: $(cat "$work/err")"
  echo "vorlandine-cli under Wine: 201, 200, 503 then 201 with a prefix and a token, 400, nothing listening, an untrusted https board"
  exit 0
fi
SSL_CERT_FILE=$work/cert.pem run submit "$one" --to "$url"
[ "$code" = 0 ] || fail "https trusted through SSL_CERT_FILE: exit $code: $(cat "$work/err")"
grep -qx "submitted $one to $url: $url/results/stub-$one.*" "$work/out" || fail "https said: $(cat "$work/out")"
run submit "$one" --to "$url"
[ "$code" = 5 ] || fail "https, a certificate nobody trusts: exit $code"
grep -q "not submitted to $url: the server's certificate is not trusted: self-signed certificate; saved in " "$work/err" ||
  fail "https untrusted said: $(cat "$work/err")"
[ "$(wc -l <"$log")" = 1 ] || fail "an untrusted board got $(wc -l <"$log") requests"
echo "vorlandine-cli${launcher:+ under $(basename "$launcher")}: 201, 200, 503 then 201 with a prefix and a token, 400, nothing listening, https trusted and not"
