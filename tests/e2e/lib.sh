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
# A program that needs another to run it (a Windows exe under Wine) is
# started through E2E_LAUNCHER, and its window is found by its X class
# (E2E_WINDOW_CLASS) where the window carries no reliable process id. Both
# are empty for a native program; set them, as locals of a wrapper around
# e2e_start, for the one program that needs them.
#
# Sound: unless the caller sets SDL_AUDIODRIVER, the program gets SDL's dummy
# audio driver, which plays in real time without a sound card and without the
# sound system's complaints on stderr.

set -euo pipefail

: "${VORLANDINE_BIN:?the program to test}"
VORLANDINE_BUILD=${VORLANDINE_BUILD:-$(dirname "$VORLANDINE_BIN")}

_E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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
_E2E_AT_EXIT=()
E2E_LAUNCHER=()               # runs the program: "${E2E_LAUNCHER[@]}" PROGRAM
E2E_WINDOW_CLASS=             # when set, the window is found by this X class
E2E_WINDOW_TIMEOUT_S=10       # how long e2e_start waits for the window
E2E_SEND_CLOSE=$VORLANDINE_BUILD/e2e_send_close  # the close request's sender
E2E_SCALE=1                   # the window shows the frame at this whole scale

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

# e2e_skip MESSAGE: says why the test cannot run here and ends it as
# skipped (exit code 77, which ctest reports as a skip).
e2e_skip() {
  echo "SKIP ($E2E_NAME): $*" >&2
  exit 77
}

# e2e_at_exit FUNCTION: calls FUNCTION when the test ends, however it ends,
# after the program and before the Xvfb are ended.
e2e_at_exit() {
  _E2E_AT_EXIT+=("$1")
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
  local hook
  for hook in "${_E2E_AT_EXIT[@]}"; do "$hook"; done
  [[ -n $E2E_XVFB_PID ]] && _e2e_stop "$E2E_XVFB_PID" && wait "$E2E_XVFB_PID" 2>/dev/null
  if [[ $status -eq 0 || $status -eq 77 ]]; then
    rm -rf "$E2E_DIR"
  else
    echo "kept $E2E_DIR" >&2
  fi
  exit "$status"
}
trap _e2e_cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# e2e_start_xvfb [WxHxDEPTH]: a private X server (by default 1280x1024x24) on
# a free display of its own choosing; exports DISPLAY. It never resets: by
# default an X server resets when its last client leaves, and a program
# connecting during that reset (while the test's own probes come and go) is
# turned away.
e2e_start_xvfb() {
  local screen=${1:-1280x1024x24} display_file=$E2E_DIR/xvfb.display deadline
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$display_file" >"$E2E_DIR/xvfb.log" 2>&1 &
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

# The program's shown window: by its X class when E2E_WINDOW_CLASS is set,
# otherwise by the program's process id.
_e2e_find_window() {
  if [[ -n $E2E_WINDOW_CLASS ]]; then
    timeout 5 xdotool search --onlyvisible --class "^${E2E_WINDOW_CLASS//./\\.}\$" 2>/dev/null | head -n 1
  else
    timeout 5 xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | head -n 1
  fi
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
    env "$@" "${E2E_LAUNCHER[@]}" "$program" >"$PROGRAM_OUT" 2>"$PROGRAM_ERR" </dev/null &
    echo $! >"$pid_file.tmp" && mv "$pid_file.tmp" "$pid_file"
    code=0
    wait $! || code=$?
    echo "$code" >"$_E2E_EXIT_FILE.tmp" && mv "$_E2E_EXIT_FILE.tmp" "$_E2E_EXIT_FILE"
  ) &
  _E2E_WATCHER_PID=$!
  until [[ -s $pid_file ]]; do sleep 0.01; done
  PROGRAM_PID=$(<"$pid_file")
  deadline=$(($(_e2e_now_ms) + E2E_WINDOW_TIMEOUT_S * 1000))
  while :; do
    WINDOW_ID=$(_e2e_find_window) || true
    [[ -z $WINDOW_ID ]] || break
    [[ ! -e $_E2E_EXIT_FILE ]] || e2e_fail "the program ended (exit code $(<"$_E2E_EXIT_FILE")) before its window appeared"
    [[ $(_e2e_now_ms) -lt $deadline ]] || e2e_fail "no window of the program within $E2E_WINDOW_TIMEOUT_S s"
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
  timeout 10 "$E2E_SEND_CLOSE" "$WINDOW_ID" || e2e_fail "could not send the close request"
}

# e2e_window_open: true while the program's window exists and is shown.
e2e_window_open() {
  timeout 5 xwininfo -id "$WINDOW_ID" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# e2e_screenshot FILE: a PNG of the window's drawing area, 1024x600 times
# E2E_SCALE.
e2e_screenshot() {
  local file=$1
  rm -f "$file" "$file.rgb"
  timeout 10 import -window "$WINDOW_ID" "$file" 2>"$E2E_DIR/import.log" ||
    e2e_fail "could not take a screenshot: $(head -n 3 "$E2E_DIR/import.log")"
  local size
  size=$(identify -format '%wx%h' "$file")
  [[ $size == $((1024 * E2E_SCALE))x$((600 * E2E_SCALE)) ]] ||
    e2e_fail "the screenshot $file is $size, not $((1024 * E2E_SCALE))x$((600 * E2E_SCALE))"
}

# The raw RGB bytes of a screenshot, converted once.
_e2e_rgb() {
  local file=$1
  [[ -s $file.rgb && $file.rgb -nt $file ]] || convert "$file" -depth 8 "rgb:$file.rgb" ||
    e2e_fail "cannot read the screenshot $file"
  echo "$file.rgb"
}

# e2e_pixel FILE X Y: the frame's pixel at (X, Y) in a screenshot (its
# top-left screen pixel at E2E_SCALE) reduced to 5-6-5, as 4 hex digits
# (e.g. 87F0).
e2e_pixel() {
  local file=$1 x=$2 y=$3 rgb r g b
  ((x >= 0 && x < 1024 && y >= 0 && y < 600)) || e2e_fail "pixel ($x, $y) lies outside the 1024x600 drawing area"
  rgb=$(_e2e_rgb "$file")
  read -r r g b < <(od -An -tu1 -j $(((y * E2E_SCALE * 1024 * E2E_SCALE + x * E2E_SCALE) * 3)) -N 3 "$rgb")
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

# e2e_expect_pixels FILE "X Y 0xAARRGGBB what"...: e2e_expect_pixel for each
# entry.
e2e_expect_pixels() {
  local file=$1 entry x y colour what
  shift
  for entry; do
    read -r x y colour what <<<"$entry"
    e2e_expect_pixel "$file" "$x" "$y" "$colour" "$what"
  done
}

# e2e_expect_same_picture SHOWN EXPECTED SCALE WHAT [X1,Y1,X2,Y2...]: fails the
# test unless the screenshot SHOWN is the screenshot EXPECTED enlarged SCALE
# times by repeating pixels, pixel for pixel at 5-6-5 precision, except in
# the rectangles given (frame pixels, both corners included).
e2e_expect_same_picture() {
  local shown=$1 expected=$2 scale=$3 what=$4 shown_rgb expected_rgb report rectangle
  shift 4
  local ignored=()
  for rectangle; do ignored+=(--ignore "$rectangle"); done
  shown_rgb=$(_e2e_rgb "$shown")
  expected_rgb=$(_e2e_rgb "$expected")
  report=$(python3 "$_E2E_HERE/same_picture.py" "$shown_rgb" "$expected_rgb" 1024 "$scale" "${ignored[@]}" 2>&1) ||
    e2e_fail "$what: $report (see $shown and $expected)"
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

# e2e_output: the program's stdout so far, without the carriage returns that
# the C library of Windows writes before each line feed.
e2e_output() {
  tr -d '\r' <"$PROGRAM_OUT"
}

# e2e_wait_output PATTERN TIMEOUT_S: waits until a line of the program's
# stdout matches the extended regular expression; fails after the timeout.
e2e_wait_output() {
  local pattern=$1 timeout_s=$2 deadline
  deadline=$(($(_e2e_now_ms) + timeout_s * 1000))
  until e2e_output | grep -Eq -- "$pattern"; do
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

# The window probe (tests/e2e/tools/window_probe.cpp) echoes every key code
# it reads as a line "key <code>" and ends on q. The functions below drive it.

# The keys that every window queues alike, as "keysym code": a character as
# its code page 437 byte, Ctrl with a letter as 1 to 26, a key without a
# character as 255 + 256 x its scan code.
E2E_COMMON_KEYS=(
  "a 97"
  "shift+a 65"
  "space 32"
  "eacute 130"
  "Return 13"
  "KP_Enter 13"
  "Escape 27"
  "BackSpace 8"
  "Tab 9"
  "ctrl+a 1"
  "ctrl+shift+q 17"
  "ctrl+z 26"
  "ctrl+i 9"
  "Up $((255 + 256 * 72))"
  "Right $((255 + 256 * 77))"
  "Next $((255 + 256 * 81))"
  "Delete $((255 + 256 * 83))"
  "F1 $((255 + 256 * 59))"
  "F12 $((255 + 256 * 134))"
)

# The lines the probe must have written for the keys given to it so far; a
# test adds those of keys that it gives otherwise (close requests).
E2E_KEYS_GIVEN=()

# e2e_probe_type "keysym code"...: types each key and adds its line to
# E2E_KEYS_GIVEN.
e2e_probe_type() {
  local entry keysym code
  for entry; do
    read -r keysym code <<<"$entry"
    e2e_key "$keysym"
    E2E_KEYS_GIVEN+=("key $code")
  done
}

# e2e_probe_expect_given: fails unless the probe reads exactly the keys of
# E2E_KEYS_GIVEN, in that order, each once: waits up to 10 s for as many
# lines, then compares them.
e2e_probe_expect_given() {
  local deadline
  deadline=$(($(_e2e_now_ms) + 10000))
  while [[ $(e2e_output | wc -l) -lt ${#E2E_KEYS_GIVEN[@]} && $(_e2e_now_ms) -lt $deadline ]]; do
    sleep 0.05
  done
  diff <(printf '%s\n' "${E2E_KEYS_GIVEN[@]}") <(e2e_output) >"$E2E_DIR/keys.diff" ||
    e2e_fail "the key codes read differ from those given (expected < > read): $(cat "$E2E_DIR/keys.diff")"
}

# e2e_probe_hold_then_quit KEYSYM CODE: holds the key down until the probe has
# read it three more times, repeated at the system's rate, and lets it go;
# then q must end the probe with exit code 0, and the probe must have read
# nothing beyond E2E_KEYS_GIVEN but CODE and q.
e2e_probe_hold_then_quit() {
  local keysym=$1 code=$2 given=${#E2E_KEYS_GIVEN[@]} deadline exit_code others
  timeout 5 xdotool windowfocus --sync "$WINDOW_ID" keydown "$keysym" || e2e_fail "could not press $keysym"
  deadline=$(($(_e2e_now_ms) + 10000))
  until [[ $(e2e_output | wc -l) -ge $((given + 3)) ]]; do
    [[ $(_e2e_now_ms) -lt $deadline ]] || e2e_fail "a held $keysym key did not repeat"
    sleep 0.05
  done
  timeout 5 xdotool keyup "$keysym"
  e2e_key q
  e2e_wait_output "key 113" 10
  exit_code=$(e2e_wait_exit 10)
  [[ $exit_code == 0 ]] || e2e_fail "the probe ended with $exit_code after q, expected 0"
  others=$(e2e_output | tail -n +$((given + 1)) | grep -vc "^key $code$") || true
  [[ $others == 1 ]] ||
    e2e_fail "besides q, a held $keysym key queued other codes: $(e2e_output | tail -n +$((given + 1)))"
}
