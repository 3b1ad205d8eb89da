#!/usr/bin/env bash
# The board under load, on SQLite and on PostgreSQL: 8 clients x 250
# submissions, and every acknowledged result is stored, whole, and nothing
# else; kill -9 of the board in the middle of that load, and after a restart
# every acknowledged result is there, whole; PostgreSQL stopped during the
# load: 503s, the board stays up, and full service once the database is back;
# two boards on one PostgreSQL: results sent to either are read from both.
# Everything listens on 127.0.0.1; every load is bounded in count and time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
BOARD_LOGS=$work
source "$here/board_lib.sh"
source "$here/postgres_cluster.sh"
cleanup() {
  board_stop_all
  pg_cluster_stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fixture=$here/fixtures/load_result.json
load() { /usr/bin/python3 "$here/load_client.py" "$@"; }
check() { /usr/bin/python3 "$here/check_stored.py" "$@"; }
acks() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
# verified LABEL FAILURE URL ACKS [--exactly]: check_stored, its line shown.
verified() {
  local label=$1 failure=$2 line
  shift 2
  line=$(check "$1" "$fixture" "${@:2}") || fail "$failure: $line"
  echo "$label: $line"
}

# wait_for_acks FILE N: until the loader has N acknowledgements (30 s at most).
wait_for_acks() {
  local tries
  for tries in $(seq 300); do
    [ "$(acks "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "fewer than $2 acknowledgements after 30 s"
}

# A fresh PostgreSQL database for one case: its URL.
fresh_postgres() {
  /usr/bin/psql -q "$VORLANDINE_TEST_PG_URL" -c "CREATE DATABASE $1" >/dev/null
  echo "${VORLANDINE_TEST_PG_URL%/*}/$1"
}

# Stored = acknowledged, 8 x 250.
full_load() {
  local name=$1 db=$2
  board_start "$name" --db "$db" --rate-limit 0
  echo "$name: $(load "$BOARD_URL" "$fixture" 8 250 "$work/$name.acks" --seconds 120)"
  [ "$(acks "$work/$name.acks")" = 2000 ] || fail "$name: $(acks "$work/$name.acks") of 2000 acknowledged"
  verified "$name" "$name: stored differs" "$BOARD_URL" "$work/$name.acks" --exactly
  board_stop "$name" || fail "$name: no clean stop"
}

# kill -9 in the middle of the load, then a restart on the same database.
killed_in_load() {
  local name=$1 db=$2
  board_start "$name" --db "$db" --rate-limit 0
  load "$BOARD_URL" "$fixture" 8 250 "$work/$name.acks" --seconds 60 >"$work/$name.load" &
  local loader=$!
  wait_for_acks "$work/$name.acks" 400
  board_kill "$name"
  wait "$loader"
  echo "$name: killed after $(acks "$work/$name.acks") acknowledgements ($(cat "$work/$name.load"))"
  board_start "${name}_restarted" --db "$db" --rate-limit 0
  verified "$name" "$name: an acknowledged result was lost" "$BOARD_URL" "$work/$name.acks"
  board_stop "${name}_restarted" || fail "$name: no clean stop"
}

sqlite_db() { echo "sqlite:$work/$1.sqlite"; }

full_load sqlite_load "$(sqlite_db load)"
killed_in_load sqlite_kill "$(sqlite_db kill)"

pg_cluster_start >/dev/null
full_load postgresql_load "$(fresh_postgres load)"
killed_in_load postgresql_kill "$(fresh_postgres kill)"

# PostgreSQL goes away during the load, then comes back.
db=$(fresh_postgres outage)
board_start outage --db "$db" --rate-limit 0
load "$BOARD_URL" "$fixture" 8 250 "$work/outage.acks" --seconds 60 >"$work/outage.load" &
loader=$!
wait_for_acks "$work/outage.acks" 200
pg_cluster_pause
status=$(curl -s -o /dev/null -w '%{http_code}' "$BOARD_URL/healthz")
[ "$status" = 503 ] || fail "outage: /healthz answered $status with the database down"
sleep 1
pg_cluster_resume
wait "$loader"
echo "outage: $(cat "$work/outage.load")"
kill -0 "$BOARD_PID_outage" 2>/dev/null || fail "outage: the board died"
grep -q '503=' "$work/outage.load" || fail "outage: no 503 while the database was down"
back=no
for tries in $(seq 100); do
  if curl -sf -o /dev/null "$BOARD_URL/healthz"; then back=yes; break; fi
  sleep 0.1
done
[ "$back" = yes ] || fail "outage: /healthz did not recover"
load "$BOARD_URL" "$fixture" 2 25 "$work/outage_after.acks" --seconds 30 >/dev/null
[ "$(acks "$work/outage_after.acks")" = 50 ] || fail "outage: not every submission stored after the database came back"
cat "$work/outage_after.acks" >>"$work/outage.acks"
verified "outage" "outage: an acknowledged result was lost" "$BOARD_URL" "$work/outage.acks"
board_stop outage || fail "outage: no clean stop"

# Two boards, one database: the board keeps no state between requests.
db=$(fresh_postgres shared)
board_start first --db "$db" --rate-limit 0
board_start second --db "$db" --rate-limit 0
load "$BOARD_URL_first" "$fixture" 2 50 "$work/shared.acks" >/dev/null
load "$BOARD_URL_second" "$fixture" 2 50 "$work/shared.acks" >/dev/null
[ "$(acks "$work/shared.acks")" = 200 ] || fail "shared: $(acks "$work/shared.acks") of 200 acknowledged"
verified "first" "first board misses results" "$BOARD_URL_first" "$work/shared.acks" --exactly
verified "second" "second board misses results" "$BOARD_URL_second" "$work/shared.acks" --exactly
board_stop first || fail "first: no clean stop"
board_stop second || fail "second: no clean stop"
echo "PASS"
