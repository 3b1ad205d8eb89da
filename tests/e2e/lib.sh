# shellcheck shell=bash
# The end-to-end test library. A test script sources it first:
#   source "$(dirname "$0")/lib.sh"
# then starts its own Xvfb and the program, types keys, reads pixels from
# screenshots and checks the exit code. ctest sets VORLANDINE_BIN (the
# program) and VORLANDINE_BUILD (the build folder, where the test helpers are).
#
# Everything runs under timeouts; waits poll instead of sleeping fixed times.
# On exit the program and the Xvfb are ended. A failed test keeps its folder
# ($E2E_DIR: screenshots, the program's stdout and stderr) and says where it is.
#
# Sound: unless the caller sets SDL_AUDIODRIVER, the program gets SDL's dummy
# audio driver, which plays in real time without a sound card and without the
# sound system's complaints on stderr.

set -euo pipefail

: "${VORLANDINE_BIN:?the program to test}"
VORLANDINE_BUILD=${VORLANDINE_BUILD:-$(dirname "$VORLANDINE_BIN")}

E2E_NAME=$(basename "$0" .sh)
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vorlandine-$E2E_NAME.XXXXXX")
PROGRAM_OUT=$E2E_DIR/program.out   # the program's stdout
PROGRAM_ERR=$E2E_DIR/program.err   # the program's stderr
PROGRAM_PID=
WINDOW_ID=
E2E_XVFB_PID=
_E2E_WATCHER_PID=
_E2E_EXIT_FILE=
_E2E_SHOTS=0

export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset WAYLAND_DISPLAY

# e2e_fail MESSAGE: says what failed and where to look, and ends the test.
e2e_fail() {
  {
    echo "FAIL ($E2E_NAME): $*"
    echo "  screenshots and program output are kept in $E2E_DIR"
    local file
    for file in "$PROGRAM_OUT" "$PROGRAM_ERR"; do
      if [[ -s $file ]]; then
        echo "  last lines of $(basename "$file"):"
        tail -n 20 "$file" | sed 's/^/    /'
      fi
    done
  } >&2
  exit 1
}

# The time in milliseconds, for deadlines.
_e2e_now_ms() {
  local now=${EPOCHREALTIME/[.,]/}
  echo $((now / 1000))
}

# _e2e_stop PID: ends a process of ours, by its id, forcibly if it lingers.
_e2e_stop() {
  local pid=$1 i
  kill "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 40; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
}

_e2e_cleanup() {
  local status=$?
  set +e
  [[ -n $PROGRAM_PID ]] && _e2e_stop "$PROGRAM_PID"
  [[ -n $_E2E_WATCHER_PID ]] && wait "$_E2E_WATCHER_PID" 2>/dev/null
  [[ -n $E2E_XVFB_PID ]] && _e2e_stop "$E2E_XVFB_PID" && wait "$E2E_XVFB_PID" 2>/dev/null
  if [[ $status -eq 0 ]]; then
    rm -rf "$E2E_DIR"
  else
    echo "kept $E2E_DIR" >&2
  fi
  exit "$status"
}
trap _e2e_cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# e2e_start_xvfb: a private X server (1280x1024x24) on a free display of its
# own choosing; exports DISPLAY. It never resets: by default an X server
# resets when its last client leaves, and a program connecting during that
# reset (while the test's own probes come and go) is turned away.
e2e_start_xvfb() {
  local display_file=$E2E_DIR/xvfb.display deadline
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  deadline=$(($(_e2e_now_ms) + 10000))
  # Xvfb writes the display number and a newline once it takes connections.
  until [[ $(wc -l <"$display_file") -ge 1 ]]; do
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(tail -n 5 "$E2E_DIR/xvfb.log")"
    [[ $(_e2e_now_ms) -lt $deadline ]] || e2e_fail "Xvfb gave no display within 10 s"
    sleep 0.02
  done
  export DISPLAY=":$(head -n 1 "$display_file")"
}

# e2e_kill_xvfb: ends the X server at once, as when the display goes away
# under the running program.
e2e_kill_xvfb() {
  [[ -n $E2E_XVFB_PID ]] || e2e_fail "e2e_kill_xvfb: no Xvfb running"
  kill -9 "$E2E_XVFB_PID" 2>/dev/null || true
  wait "$E2E_XVFB_PID" 2>/dev/null || true
  E2E_XVFB_PID=
}

# e2e_start PROGRAM [VAR=value ...]: starts PROGRAM like e2e_start_program.
e2e_start() {
  local program=$1 deadline
  shift
  [[ -n ${DISPLAY:-} ]] || e2e_fail "e2e_start: no DISPLAY; call e2e_start_xvfb first"
  [[ -z $PROGRAM_PID ]] || ! kill -0 "$PROGRAM_PID" 2>/dev/null || e2e_fail "e2e_start: a program is still running"
  local pid_file=$E2E_DIR/program.pid
  _E2E_EXIT_FILE=$E2E_DIR/program.exit
  rm -f "$pid_file" "$_E2E_EXIT_FILE"
  : >"$PROGRAM_OUT"
  : >"$PROGRAM_ERR"
  WINDOW_ID=
  # A watcher waits for the program and writes its exit code down, so that
  # e2e_wait_exit can read it from any subshell.
  (
    env "$@" "$program" >"$PROGRAM_OUT" 2>"$PROGRAM_ERR" </dev/null &
    echo $! >"$pid_file.tmp" && mv "$pid_file.tmp" "$pid_file"
    code=0
    wait $! || code=$?
    echo "$code" >"$_E2E_EXIT_FILE.tmp" && mv "$_E2E_EXIT_FILE.tmp" "$_E2E_EXIT_FILE"
  ) &
  _E2E_WATCHER_PID=$!
  until [[ -s $pid_file ]]; do sleep 0.01; done
  PROGRAM_PID=$(<"$pid_file")
  deadline=$(($(_e2e_now_ms) + 10000))
  while :; do
    WINDOW_ID=$(timeout 5 xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | head -n 1) || true
    [[ -z $WINDOW_ID ]] || break
    [[ ! -e $_E2E_EXIT_FILE ]] || e2e_fail "the program ended (exit code $(<"$_E2E_EXIT_FILE")) before its window appeared"
    [[ $(_e2e_now_ms) -lt $deadline ]] || e2e_fail "no window of the program within 10 s"
    sleep 0.05
  done
  timeout 5 xdotool windowfocus --sync "$WINDOW_ID" || e2e_fail "cannot give the window the keyboard focus"
}

# e2e_start_program [VAR=value ...]: starts "$VORLANDINE_BIN" in the
# background with those extra environment variables, its stdout and stderr
# in $PROGRAM_OUT and $PROGRAM_ERR; sets PROGRAM_PID; waits up to 10 s for
# its window, sets WINDOW_ID and gives the window the keyboard focus.
e2e_start_program() {
  e2e_start "$VORLANDINE_BIN" "$@"
}

# e2e_key KEY...: types keys into the window (keysym names: a, q, Right,
# Return, ...), as a user at the keyboard does.
e2e_key() {
  timeout 10 xdotool windowfocus --sync "$WINDOW_ID" key --delay 30 "$@" ||
    e2e_fail "could not type $*"
}

# e2e_close_request: sends the window the WM_DELETE_WINDOW client message,
# as a window manager does when the close button is clicked.
e2e_close_request() {
  timeout 10 "$VORLANDINE_BUILD/e2e_send_close" "$WINDOW_ID" || e2e_fail "could not send the close request"
}

# e2e_window_open: true while the program's window exists and is shown.
e2e_window_open() {
  timeout 5 xwininfo -id "$WINDOW_ID" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# e2e_screenshot FILE: a PNG of the window's 1024x600 drawing area.
e2e_screenshot() {
  local file=$1
  rm -f "$file" "$file.rgb"
  timeout 10 import -window "$WINDOW_ID" "$file" 2>"$E2E_DIR/import.log" ||
    e2e_fail "could not take a screenshot: $(head -n 3 "$E2E_DIR/import.log")"
  local size
  size=$(identify -format '%wx%h' "$file")
  [[ $size == 1024x600 ]] || e2e_fail "the screenshot $file is $size, not 1024x600"
}

# The raw RGB bytes of a screenshot, converted once.
_e2e_rgb() {
  local file=$1
  [[ -s $file.rgb && $file.rgb -nt $file ]] || convert "$file" -depth 8 "rgb:$file.rgb" ||
    e2e_fail "cannot read the screenshot $file"
  echo "$file.rgb"
}

# e2e_pixel FILE X Y: the pixel at (X, Y) of a screenshot reduced to 5-6-5,
# as 4 hex digits (e.g. 87F0).
e2e_pixel() {
  local file=$1 x=$2 y=$3 rgb r g b
  ((x >= 0 && x < 1024 && y >= 0 && y < 600)) || e2e_fail "pixel ($x, $y) lies outside the 1024x600 drawing area"
  rgb=$(_e2e_rgb "$file")
  read -r r g b < <(od -An -tu1 -j $(((y * 1024 + x) * 3)) -N 3 "$rgb")
  printf '%04X\n' $(((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)))
}

# _e2e_565 0xAARRGGBB: the colour as a 5-6-5 pixel, 4 hex digits.
_e2e_565() {
  local c=$(($1))
  printf '%04X' $(((((c >> 16) & 255) >> 3) << 11 | (((c >> 8) & 255) >> 2) << 5 | ((c & 255) >> 3)))
}

# e2e_expect_pixel FILE X Y 0xAARRGGBB [what]: fails the test unless that
# pixel equals the colour at 5-6-5 precision.
e2e_expect_pixel() {
  local file=$1 x=$2 y=$3 colour=$4 what=${5:-}
  local expected actual
  expected=$(_e2e_565 "$colour")
  actual=$(e2e_pixel "$file" "$x" "$y")
  [[ $actual == "$expected" ]] ||
    e2e_fail "pixel ($x, $y) of $file is $actual, expected $expected ($colour)${what:+: $what}"
}

# e2e_wait_pixel X Y 0xAARRGGBB TIMEOUT_S: takes screenshots until that pixel
# of the window has that colour (5-6-5); fails after the timeout. The last
# screenshot stays as $E2E_DIR/wait-N.png.
e2e_wait_pixel() {
  local x=$1 y=$2 colour=$3 timeout_s=$4
  local expected actual file deadline
  expected=$(_e2e_565 "$colour")
  deadline=$(($(_e2e_now_ms) + timeout_s * 1000))
  _E2E_SHOTS=$((_E2E_SHOTS + 1))
  file=$E2E_DIR/wait-$_E2E_SHOTS.png
  while :; do
    e2e_screenshot "$file"
    actual=$(e2e_pixel "$file" "$x" "$y")
    [[ $actual != "$expected" ]] || return 0
    [[ ! -e $_E2E_EXIT_FILE ]] || e2e_fail "the program ended (exit code $(<"$_E2E_EXIT_FILE")) while waiting for pixel ($x, $y) to become $expected"
    [[ $(_e2e_now_ms) -lt $deadline ]] ||
      e2e_fail "pixel ($x, $y) is $actual, not $expected ($colour), after ${timeout_s} s (see $file)"
    sleep 0.1
  done
}

# e2e_wait_output PATTERN TIMEOUT_S: waits until a line of the program's
# stdout matches the extended regular expression; fails after the timeout.
e2e_wait_output() {
  local pattern=$1 timeout_s=$2 deadline
  deadline=$(($(_e2e_now_ms) + timeout_s * 1000))
  until grep -Eq -- "$pattern" "$PROGRAM_OUT"; do
    [[ $(_e2e_now_ms) -lt $deadline ]] || e2e_fail "no line matching '$pattern' on the program's stdout after ${timeout_s} s"
    sleep 0.05
  done
}

# e2e_wait_exit TIMEOUT_S: waits for the program to end and prints its exit
# code; fails if it is still running after the timeout.
e2e_wait_exit() {
  local timeout_s=$1 deadline
  [[ -n $_E2E_EXIT_FILE ]] || e2e_fail "e2e_wait_exit: no program was started"
  deadline=$(($(_e2e_now_ms) + timeout_s * 1000))
  until [[ -e $_E2E_EXIT_FILE ]]; do
    [[ $(_e2e_now_ms) -lt $deadline ]] || e2e_fail "the program is still running after ${timeout_s} s"
    sleep 0.02
  done
  cat "$_E2E_EXIT_FILE"
}
