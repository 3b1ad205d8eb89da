# A throwaway PostgreSQL 15 cluster for tests, on 127.0.0.1 and a free port,
# in a folder of its own under /tmp. Source this file, then:
#
#   trap pg_cluster_stop EXIT
#   pg_cluster_start || exit 1
#   ... VORLANDINE_TEST_PG_URL names its database ...
#   pg_cluster_pause    # the database goes away (an outage) ...
#   pg_cluster_resume   # ... and comes back on the same port
#
# pg_cluster_start exports VORLANDINE_TEST_PG_URL
# (postgresql://postgres@127.0.0.1:PORT/postgres) and PG_CLUSTER_DIR; pause
# and resume need only PG_CLUSTER_DIR, so another process (a test binary)
# can call them through `bash -c 'source ...; pg_cluster_pause'`.
# pg_cluster_available says whether this machine has PostgreSQL 15 at all.
# Every function returns non-zero with one line on stderr when it fails.

PG_CLUSTER_BIN=/usr/lib/postgresql/15/bin
_PG_CLUSTER_SCRIPT=$(realpath "${BASH_SOURCE[0]}")

pg_cluster_available() {
  [ -x "$PG_CLUSTER_BIN/initdb" ] && [ -x "$PG_CLUSTER_BIN/pg_ctl" ]
}

# Runs a server program as the cluster's owner: initdb refuses to run as root.
_pg_cluster_as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

_pg_cluster_free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Starts the cluster in PG_CLUSTER_DIR on the port in PG_CLUSTER_DIR/port.
_pg_cluster_run() {
  local port
  port=$(cat "$PG_CLUSTER_DIR/port") || return 1
  _pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -l "$PG_CLUSTER_DIR/log" -w -t 30 \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$PG_CLUSTER_DIR -c recovery_init_sync_method=syncfs" \
    start >/dev/null
}

pg_cluster_start() {
  if ! pg_cluster_available; then
    echo "pg_cluster_start: PostgreSQL 15 is not installed ($PG_CLUSTER_BIN)" >&2
    return 1
  fi
  # The socket's path must stay under 107 characters: a short name under /tmp.
  PG_CLUSTER_DIR=$(mktemp -d /tmp/vorlandine-pg.XXXXXX) || return 1
  export PG_CLUSTER_DIR
  if [ "$(id -u)" = 0 ]; then
    chown postgres: "$PG_CLUSTER_DIR" || return 1
  fi
  if ! _pg_cluster_as_owner "$PG_CLUSTER_BIN/initdb" -D "$PG_CLUSTER_DIR/data" -U postgres -A trust -E UTF8 \
       --locale=C.UTF-8 --no-sync >"$PG_CLUSTER_DIR/initdb.log" 2>&1; then
    echo "pg_cluster_start: initdb failed (see $PG_CLUSTER_DIR/initdb.log)" >&2
    return 1
  fi
  # Another test may take the port between the question and the start.
  local attempt
  for attempt in 1 2 3 4 5; do
    _pg_cluster_free_port >"$PG_CLUSTER_DIR/port" || return 1
    if _pg_cluster_run; then
      export VORLANDINE_TEST_PG_URL="postgresql://postgres@127.0.0.1:$(cat "$PG_CLUSTER_DIR/port")/postgres"
      (setsid bash -c 'source "$0"; _pg_cluster_watch "$1" "$2"' "$_PG_CLUSTER_SCRIPT" "$$" "$PG_CLUSTER_DIR" \
         </dev/null >/dev/null 2>&1 &)
      return 0
    fi
  done
  echo "pg_cluster_start: the cluster did not start (see $PG_CLUSTER_DIR/log)" >&2
  return 1
}

# A test killed on its timeout runs no trap, and the server has left its
# process tree: a watcher in a session of its own stops the cluster and
# removes its folder once the shell that started it is gone. It leaves by
# itself when pg_cluster_stop has removed the folder.
_pg_cluster_watch() {
  local owner=$1 folder=$2
  while [ -d "$folder" ] && kill -0 "$owner" 2>/dev/null; do
    sleep 1
  done
  if [ -d "$folder" ]; then
    PG_CLUSTER_DIR=$folder pg_cluster_stop
  fi
}

# Stops the cluster at once, as a crash or a pulled plug would.
pg_cluster_pause() {
  _pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -m immediate -w stop >/dev/null
}

# Starts it again, on the same port, after pg_cluster_pause.
pg_cluster_resume() {
  if ! _pg_cluster_run; then
    echo "pg_cluster_resume: the cluster did not start again (see $PG_CLUSTER_DIR/log)" >&2
    return 1
  fi
}

# Stops the cluster, if it runs, and removes its folder; harmless when
# there is none, so it can be the EXIT trap whatever happened before.
pg_cluster_stop() {
  if [ -n "${PG_CLUSTER_DIR:-}" ] && [ -d "$PG_CLUSTER_DIR" ]; then
    if [ -f "$PG_CLUSTER_DIR/data/postmaster.pid" ]; then
      _pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -m immediate -w stop >/dev/null 2>&1
    fi
    rm -rf "$PG_CLUSTER_DIR"
  fi
  unset PG_CLUSTER_DIR VORLANDINE_TEST_PG_URL
}
