#!/usr/bin/env bash
# The results board's benchmark, by hand (never in the tests):
#   bench/server/run.sh [sqlite|postgresql] [STORED] [SECONDS]
# Starts vorlandine-server (build/release, else build/gcc) on 127.0.0.1 and a
# free port with a fresh database (SQLite in a temporary folder, or a
# throwaway PostgreSQL cluster), fills it with STORED results (default
# 100,000 on SQLite, 1,000,000 on PostgreSQL) of 50 processor models, then
# measures for SECONDS each (default 20) with wrk:
#   - durable, validated submissions per second (2 threads, 16 connections);
#   - the board's page "/" and /api/v1/processors: p50 and p99 latency;
# and the disk's fsync rate beside them. Installs wrk and PostgreSQL when
# missing (tools/install_deps.sh bench). Everything listens on 127.0.0.1.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
database=${1:-sqlite}
case "$database" in
  sqlite) stored=${2:-100000} ;;
  postgresql) stored=${2:-1000000} ;;
  *) echo "usage: $0 [sqlite|postgresql] [STORED] [SECONDS]" >&2; exit 2 ;;
esac
seconds=${3:-20}
"$root/tools/install_deps.sh" bench

VORLANDINE_SERVER=${VORLANDINE_SERVER:-}
for candidate in "$root/build/release/vorlandine-server" "$root/build/gcc/vorlandine-server"; do
  [ -z "$VORLANDINE_SERVER" ] && [ -x "$candidate" ] && VORLANDINE_SERVER=$candidate
done
[ -n "$VORLANDINE_SERVER" ] || { echo "build vorlandine-server first (cmake --preset release)" >&2; exit 1; }
export VORLANDINE_SERVER

work=$(mktemp -d)
BOARD_LOGS=$work
source "$root/tests/server/board_lib.sh"
source "$root/tests/server/postgres_cluster.sh"
cleanup() {
  board_stop_all
  pg_cluster_stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fixture=$root/tests/server/fixtures/load_result.json
if [ "$database" = sqlite ]; then
  db=sqlite:$work/bench.sqlite
  disk=$work
else
  pg_cluster_start >/dev/null
  db=$VORLANDINE_TEST_PG_URL
  disk=$PG_CLUSTER_DIR
fi
board_start bench --db "$db" --rate-limit 0
echo "server: $VORLANDINE_SERVER, database: $database"

stored_now() {
  curl -sf "$BOARD_URL/api/v1/processors" \
    | /usr/bin/python3 -c 'import json, sys; print(sum(p["results"] for p in json.load(sys.stdin)["processors"]))'
}

# Filling: wrk in rounds of 10 s until STORED results are in.
start=$(date +%s)
while [ "$(stored_now)" -lt "$stored" ]; do
  wrk -t 2 -c 16 -d 10s -s "$root/bench/server/submit.lua" "$BOARD_URL" -- "$fixture" 50 >/dev/null
done
echo "filled: $(stored_now) results in $(($(date +%s) - start)) s"

echo "== durable submissions ($seconds s, 2 threads, 16 connections)"
wrk -t 2 -c 16 -d "${seconds}s" --latency -s "$root/bench/server/submit.lua" "$BOARD_URL" -- "$fixture" 50 \
  | grep -E 'Requests/sec|status|50%|99%'
for page in / /api/v1/processors; do
  echo "== GET $page ($seconds s, 2 threads, 8 connections)"
  wrk -t 2 -c 8 -d "${seconds}s" --latency "$BOARD_URL$page" | grep -E 'Requests/sec|50%|99%|Non-2xx'
done
echo "== the disk"
/usr/bin/python3 "$root/bench/server/fsync_rate.py" "$disk" 3000
