#!/usr/bin/env bash
# vorlandine-server as an operator runs it, over real HTTP on 127.0.0.1:
# every status of API v1 once, tokens, the rate limit, the request log, SQL
# metacharacters through SQLite, what stops it from starting (a port in use,
# a database it cannot read, a database newer than itself, a bad command
# line) and a graceful stop with a request in flight.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${VORLANDINE_SERVER:?the server to test}"
server=$VORLANDINE_SERVER
work=$(mktemp -d)
BOARD_LOGS=$work
source "$here/board_lib.sh"
cleanup() {
  board_stop_all
  rm -rf "$work"
}
trap cleanup EXIT

fixture=$here/fixtures/single_thread.json
id=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["result_id"])' "$fixture")

# request NAME CURL_ARGS...: the status; the body in $work/NAME.body, the
# headers in $work/NAME.headers.
request() {
  local name=$1
  shift
  curl -s -o "$work/$name.body" -D "$work/$name.headers" -w '%{http_code}' "$@"
}
# expect_status NAME STATUS CURL_ARGS...
expect_status() {
  local name=$1 want=$2 got
  shift 2
  got=$(request "$name" "$@")
  [ "$got" = "$want" ] || fail "$name: $got, not $want: $(cat "$work/$name.body")"
}
header() { grep -i "^$2:" "$work/$1.headers" | cut -d' ' -f2- | tr -d '\r'; }

echo 'submit-token' | "$server" hash-token >"$work/tokens"
[ "$(cat "$work/tokens")" = "sha256:$(echo -n submit-token | sha256sum | cut -d' ' -f1)" ] ||
  fail "hash-token printed $(cat "$work/tokens")"
{ echo '# the admins'; echo -n 'admin-token' | "$server" hash-token; } >"$work/admin_tokens"
board_start main --db "sqlite:$work/main.sqlite" --tokens "$work/tokens" --admin-tokens "$work/admin_tokens"
url=$BOARD_URL
json=(-H 'Content-Type: application/json')
token=(-H 'Authorization: Bearer submit-token')

# Submissions.
expect_status created 201 "${json[@]}" "${token[@]}" --data-binary "@$fixture" "$url/api/v1/results"
[ "$(header created Location)" = "/api/v1/results/$id" ] || fail "Location: $(header created Location)"
grep -qx "{\"id\":\"$id\",\"url\":\"/results/$id\"}" "$work/created.body" || fail "201 body: $(cat "$work/created.body")"
expect_status repeat 200 "${json[@]}" "${token[@]}" --data-binary "@$fixture" "$url/api/v1/results"
cmp -s "$work/created.body" "$work/repeat.body" || fail "a repeat answered another id"
sed 's/"primes": 1000000/"primes": 999999/' "$fixture" >"$work/bad.json"
expect_status invalid 400 "${json[@]}" "${token[@]}" --data-binary "@$work/bad.json" "$url/api/v1/results"
grep -q '"field":"/runs/0/primes"' "$work/invalid.body" || fail "400 body: $(cat "$work/invalid.body")"
head -c 10000000 /dev/zero | tr '\0' ' ' >"$work/large.json"
expect_status large 413 "${json[@]}" "${token[@]}" --data-binary "@$work/large.json" "$url/api/v1/results"
expect_status large_unasked 413 "${json[@]}" -H 'Expect:' "${token[@]}" --data-binary "@$work/large.json" \
  "$url/api/v1/results"
expect_status not_json 415 -H 'Content-Type: text/plain' "${token[@]}" --data-binary "@$fixture" "$url/api/v1/results"
expect_status no_token 401 "${json[@]}" --data-binary "@$fixture" "$url/api/v1/results"
[ -n "$(header no_token WWW-Authenticate)" ] || fail "401 without WWW-Authenticate"
expect_status wrong_token 401 "${json[@]}" -H 'Authorization: Bearer admin-token' --data-binary "@$fixture" \
  "$url/api/v1/results"

# SQL metacharacters in every string the board files, through SQLite.
sql="x'); DROP TABLE results; -- \"q\" \\ % _ ;"
/usr/bin/python3 - "$fixture" "$sql" >"$work/sql.json" <<'EOF'
import json, sys
document = json.load(open(sys.argv[1]))
sql = sys.argv[2]
document["result_id"] = "0123456789abcdef0123456789abcdef"
document["tag"] = "x--1"
document["note"] = sql
for member in ("processor_model", "operating_system", "compiler"):
    document["machine"][member] = sql
document["program"]["version"] = sql
document["program"]["build"]["compiler"] = sql
print(json.dumps(document, indent=2))
EOF
expect_status sql 201 "${json[@]}" "${token[@]}" --data-binary "@$work/sql.json" "$url/api/v1/results"
expect_status sql_read 200 "$url/api/v1/results/0123456789abcdef0123456789abcdef"
/usr/bin/python3 - "$work/sql.json" "$work/sql_read.body" <<'EOF' || fail "SQL metacharacters were not kept"
import json, sys
sent = json.load(open(sys.argv[1]))
stored = json.load(open(sys.argv[2]))
stored.pop("received_at")
sys.exit(0 if stored == sent else 1)
EOF
expect_status sql_listed 200 -G --data-urlencode "processor=$sql" "$url/api/v1/results"
grep -q '"result_id":"0123456789abcdef0123456789abcdef"' "$work/sql_listed.body" || fail "the list by model"

# Reading.
expect_status read 200 "$url/api/v1/results/$id"
grep -q '"received_at":"' "$work/read.body" || fail "no received_at"
expect_status unknown 404 "$url/api/v1/results/ffffffffffffffffffffffffffffffff"
expect_status list 200 "$url/api/v1/results?tag=fixture&limit=1"
grep -q "\"result_id\":\"$id\"" "$work/list.body" || fail "the list: $(cat "$work/list.body")"
expect_status bad_limit 400 "$url/api/v1/results?limit=0"
expect_status processors 200 "$url/api/v1/processors"
grep -q '"reference":\[{"label":' "$work/processors.body" || fail "no reference rows"
expect_status unknown_api 404 "$url/api/v1/nothing"
expect_status wrong_method 405 -X PUT "$url/api/v1/processors"
[ "$(header wrong_method Allow)" = "GET, HEAD" ] || fail "Allow: $(header wrong_method Allow)"
expect_status health 200 "$url/healthz"
expect_status page 200 "$url/"
[ "$(header page Content-Security-Policy)" = "default-src 'none'; img-src 'self'; style-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'" ] ||
  fail "CSP: $(header page Content-Security-Policy)"
[ "$(header page X-Content-Type-Options)" = nosniff ] || fail "no nosniff"

# Deleting needs an admin token.
expect_status delete_as_submitter 401 -X DELETE "${token[@]}" "$url/api/v1/results/$id"
expect_status delete 204 -X DELETE -H 'Authorization: Bearer admin-token' "$url/api/v1/results/$id"
expect_status deleted 404 -X DELETE -H 'Authorization: Bearer admin-token' "$url/api/v1/results/$id"

expect_status metrics 200 "$url/metrics"
grep -q '^vorlandine_http_requests_total{route="/api/v1/results/{id}",method="DELETE",status="204"} 1$' \
  "$work/metrics.body" || fail "metrics: $(grep requests_total "$work/metrics.body")"
grep -q '^vorlandine_submissions_total{outcome="rejected",reason="too_large"} 2$' "$work/metrics.body" ||
  fail "metrics: $(grep submissions_total "$work/metrics.body")"
! grep -q "$id" "$work/metrics.body" || fail "an id in the metrics"

# The log: one line per request, no token, no body, no query string.
log=$work/main.log
! grep -q -e 'submit-token' -e 'admin-token' -e 'Example Processor' -e 'limit=' -e DROP "$log" || fail "the log tells secrets"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z 127\.0\.0\.1 POST /api/v1/results 201 [0-9]+ [0-9.]+ms$' "$log" ||
  fail "no log line of the 201"
requests=$(grep -c ' 127\.0\.0\.1 ' "$log")
[ "$requests" -ge 24 ] || fail "$requests log lines"
board_stop main || fail "no clean stop"

# The rate limit: a burst of 2, then 429 with Retry-After.
board_start limited --db "sqlite:$work/limited.sqlite" --rate-limit 2
for n in 1 2; do expect_status "burst$n" 415 --data-binary x "$BOARD_URL/api/v1/results"; done
expect_status limited 429 --data-binary x "$BOARD_URL/api/v1/results"
[ "$(header limited Retry-After)" = 30 ] || fail "Retry-After: $(header limited Retry-After)"

# What keeps it from starting: one line on stderr, exit 1 (2 for the command line).
refused() {
  local name=$1 want=$2 code=0
  shift 2
  timeout 10 "$server" "$@" >"$work/$name.out" 2>"$work/$name.err" || code=$?
  [ "$code" = "$want" ] || fail "$name: exit $code, not $want: $(cat "$work/$name.err")"
  [ "$(wc -l <"$work/$name.err")" = 1 ] && grep -q '^vorlandine-server: ' "$work/$name.err" ||
    fail "$name said: $(cat "$work/$name.err")"
}
port=${BOARD_URL##*:}
refused port_in_use 1 --listen "127.0.0.1:$port" --db "sqlite:$work/other.sqlite"
grep -q "127.0.0.1:$port" "$work/port_in_use.err" || fail "port in use: $(cat "$work/port_in_use.err")"
board_stop limited || fail "no clean stop"
echo 'not a database' >"$work/garbage.sqlite"
refused garbage 1 --listen 127.0.0.1:0 --db "sqlite:$work/garbage.sqlite"
refused no_folder 1 --listen 127.0.0.1:0 --db "sqlite:$work/no/such/folder.sqlite"
/usr/bin/python3 - "$work/newer.sqlite" <<'EOF'
import sqlite3, sys
database = sqlite3.connect(sys.argv[1])
database.execute("CREATE TABLE schema_version (version INTEGER NOT NULL)")
database.execute("INSERT INTO schema_version (version) VALUES (999)")
database.commit()
database.close()
EOF
before=$(sha256sum <"$work/newer.sqlite")
refused newer 1 --listen 127.0.0.1:0 --db "sqlite:$work/newer.sqlite"
grep -q newer "$work/newer.err" || fail "newer: $(cat "$work/newer.err")"
[ "$(sha256sum <"$work/newer.sqlite")" = "$before" ] || fail "a newer database was changed"
echo 'not a hash' >"$work/bad_tokens"
refused bad_tokens 1 --listen 127.0.0.1:0 --tokens "$work/bad_tokens"
grep -q "bad_tokens:1:" "$work/bad_tokens.err" || fail "bad tokens: $(cat "$work/bad_tokens.err")"
refused bad_option 2 --listen nowhere
refused bad_rate 2 --rate-limit -1

# SIGTERM with a request in flight: the board stops taking connections,
# answers that request, closes the database and exits 0.
board_start stopping --db "sqlite:$work/stopping.sqlite"
/usr/bin/python3 - "${BOARD_URL##*:}" "$fixture" "$BOARD_PID" >"$work/in_flight.out" <<'EOF' &
import os, signal, socket, sys, time
port, fixture, pid = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
body = open(fixture, "rb").read()
connection = socket.create_connection(("127.0.0.1", port))
connection.sendall(b"POST /api/v1/results HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                   b"Content-Length: %d\r\n\r\n" % len(body) + body[:100])
time.sleep(0.3)
os.kill(pid, signal.SIGTERM)
time.sleep(0.3)
# The board no longer takes connections...
try:
    socket.create_connection(("127.0.0.1", port), timeout=1).close()
    print("accepted after SIGTERM")
except OSError:
    pass
# ...but answers the request it was reading.
connection.sendall(body[100:])
answer = b""
while b"\r\n\r\n" not in answer:
    part = connection.recv(4096)
    if not part:
        break
    answer += part
print(answer.split(b"\r\n")[0].decode())
EOF
client=$!
code=0
wait "$BOARD_PID_stopping" || code=$?
wait "$client"
[ "$code" = 0 ] || fail "exit $code after SIGTERM"
[ "$(cat "$work/in_flight.out")" = "HTTP/1.1 201 Created" ] || fail "in flight: $(cat "$work/in_flight.out")"
board_start stopped_check --db "sqlite:$work/stopping.sqlite"
expect_status after_stop 200 "$BOARD_URL/api/v1/results/$id"
board_stop stopped_check || fail "no clean stop"
echo PASS
