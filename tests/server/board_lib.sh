# Starting and stopping vorlandine-server in a test, on 127.0.0.1 and a free
# port. Source it; the caller owns the trap that calls board_stop_all.
#   board_start NAME ARGS...   starts a board, waits until /healthz answers;
#                              sets BOARD_URL and BOARD_PID, and
#                              BOARD_URL_<NAME> / BOARD_PID_<NAME>
#   board_kill NAME            kill -9, as a crash or a power cut would
#   board_stop NAME            SIGTERM; fails unless it exits 0
#   board_stop_all             kills whatever is still running
#   fail MESSAGE               ends the test with MESSAGE and the boards'
#                              last log lines
# The server's stderr goes to $BOARD_LOGS/NAME.log.

: "${VORLANDINE_SERVER:?the server to test}"
BOARD_LOGS=${BOARD_LOGS:-$(mktemp -d)}
_board_pids=()

fail() {
  echo "FAIL: $*" >&2
  tail -n 5 "$BOARD_LOGS"/*.log >&2 || true
  exit 1
}

board_free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

board_start() {
  local name=$1 port attempt
  shift
  for attempt in 1 2 3 4 5; do
    port=$(board_free_port)
    "$VORLANDINE_SERVER" --listen "127.0.0.1:$port" "$@" 2>>"$BOARD_LOGS/$name.log" &
    local pid=$!
    _board_pids+=("$pid")
    local url=http://127.0.0.1:$port
    local tries
    for tries in $(seq 100); do
      if curl -sf -o /dev/null "$url/healthz"; then
        BOARD_URL=$url BOARD_PID=$pid
        printf -v "BOARD_URL_$name" %s "$url"
        printf -v "BOARD_PID_$name" %s "$pid"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  echo "board $name did not start:" >&2
  tail -5 "$BOARD_LOGS/$name.log" >&2
  return 1
}

_board_pid_of() { local var=BOARD_PID_$1; echo "${!var}"; }

board_kill() {
  local pid
  pid=$(_board_pid_of "$1")
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

board_stop() {
  local pid code=0
  pid=$(_board_pid_of "$1")
  kill -TERM "$pid"
  wait "$pid" || code=$?
  [ "$code" = 0 ] || { echo "board $1 exited $code after SIGTERM" >&2; return 1; }
}

board_stop_all() {
  local pid
  for pid in "${_board_pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  for pid in "${_board_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
