# shellcheck shell=bash
# The end-to-end test library of the Windows program: tests/e2e/lib.sh with
# the exe run under Wine. A test script sources it first:
#   source "$(dirname "$0")/wine.sh"
# ctest sets VORLANDINE_BIN (the exe), VORLANDINE_BUILD (the Windows build
# folder, with e2e_window_probe.exe) and VORLANDINE_LINUX_BUILD (a Linux build
# of this tree: its e2e_send_close sends the close request as a window manager
# does, and its vorlandine shows the pictures the exe must show). Without the
# Linux build the test is skipped.
#
# The exe runs through tools/wine_run.sh (no Wine diagnostics, no sound
# driver) in the prefix $VORLANDINE_BUILD/wineprefix-e2e, made on its first
# use; the tests share it and run one at a time. When the test ends, the Wine
# server of every prefix it used is ended, and with it every Wine process the
# test left.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

_WINE_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_WINE_RUN=$(cd "$_WINE_HERE/../../.." && pwd)/tools/wine_run.sh
_WINE_PREFIXES=()

[[ -n ${VORLANDINE_LINUX_BUILD:-} ]] || e2e_skip "VORLANDINE_LINUX_BUILD names no Linux build of this tree"
LINUX_PROGRAM=$VORLANDINE_LINUX_BUILD/vorlandine
E2E_SEND_CLOSE=$VORLANDINE_LINUX_BUILD/e2e_send_close
for _wine_helper in "$LINUX_PROGRAM" "$E2E_SEND_CLOSE"; do
  [[ -x $_wine_helper ]] ||
    e2e_skip "no $_wine_helper: build the Linux tree there, or configure this build with -DVORLANDINE_LINUX_BUILD=<a Linux build folder>"
done

_wine_end_servers() {
  local prefix
  for prefix in "${_WINE_PREFIXES[@]}"; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    WINEPREFIX=$prefix wineserver -w 2>/dev/null
  done
}
e2e_at_exit _wine_end_servers

# wine_use_prefix PREFIX: the exes started from now on run in the Wine prefix
# PREFIX (made on first use). A server that a killed test left in it, with
# processes bound to a display that is gone, is ended first.
wine_use_prefix() {
  export WINEPREFIX=$1
  _WINE_PREFIXES+=("$1")
  wineserver -k 2>/dev/null || true
}
wine_use_prefix "$VORLANDINE_BUILD/wineprefix-e2e"

# wine_run EXE [ARGUMENTS...]: runs EXE under Wine in the current prefix and
# waits for it (at most 120 s: the first use of a prefix makes it).
wine_run() {
  timeout 120 "$_WINE_RUN" "$@"
}

# wine_start EXE [VAR=value ...]: starts EXE under Wine like e2e_start. Its
# window is found by its X class, which Wine names after the exe's file; the
# wait for it allows for the first use of the prefix.
wine_start() {
  local E2E_LAUNCHER=("$_WINE_RUN")
  local E2E_WINDOW_CLASS
  E2E_WINDOW_CLASS=$(basename "$1")
  local E2E_WINDOW_TIMEOUT_S=120
  e2e_start "$@"
  [[ -z $_LINUX_WINDOW_ID ]] || _expect_clear_of_linux
}

# The Linux program can run beside the exe on the same display, to show the
# pictures the exe must show. linux_start starts it like e2e_start, with its
# stdout and stderr in $E2E_DIR/linux/, and moves its window to the bottom
# left corner of the screen, clear of the exe's, which Wine puts near the
# top left corner: a screenshot reads a window's pixels from the screen, so
# windows must not hide each other. Give the Xvfb room for both, one above
# the other (e2e_start_xvfb 1280x1300x24). Then wine_start starts the exe as
# the test's program, and fails if its window overlaps the Linux program's.
# Type into the Linux program before the exe starts or after it ends: Wine
# gives its window the keyboard back only when a window manager asks it to
# (WM_TAKE_FOCUS), and the test's Xvfb has none. The Linux program is ended
# with the test if it is still running.
_LINUX_DIR=$E2E_DIR/linux
_LINUX_PID=
_LINUX_WINDOW_ID=
_LINUX_EXIT_FILE=
_LINUX_WATCHER_PID=

linux_start() {
  mkdir -p "$_LINUX_DIR"
  # e2e_start keeps the program's files in E2E_DIR and sets these.
  local E2E_DIR=$_LINUX_DIR PROGRAM_PID='' WINDOW_ID='' _E2E_EXIT_FILE='' _E2E_WATCHER_PID=''
  local PROGRAM_OUT=$_LINUX_DIR/program.out PROGRAM_ERR=$_LINUX_DIR/program.err
  e2e_start "$LINUX_PROGRAM"
  _LINUX_PID=$PROGRAM_PID
  _LINUX_WINDOW_ID=$WINDOW_ID
  _LINUX_EXIT_FILE=$_E2E_EXIT_FILE
  _LINUX_WATCHER_PID=$_E2E_WATCHER_PID
  e2e_at_exit _linux_stop
  local screen_height window_height
  screen_height=$(_window_box root | cut -d ' ' -f 4)
  window_height=$(_window_box "$WINDOW_ID" | cut -d ' ' -f 4)
  timeout 5 xdotool windowmove --sync "$WINDOW_ID" 0 $((screen_height - window_height)) ||
    e2e_fail "cannot move the Linux program's window to the bottom of the screen"
}

# on_linux COMMAND [ARGUMENTS...]: runs a function of this library that acts
# on the test's program (e2e_wait_pixel, e2e_screenshot, e2e_key,
# e2e_wait_exit, ...) on the Linux program started by linux_start instead.
on_linux() {
  [[ -n $_LINUX_WINDOW_ID ]] || e2e_fail "on_linux: the Linux program was not started"
  local WINDOW_ID=$_LINUX_WINDOW_ID _E2E_EXIT_FILE=$_LINUX_EXIT_FILE
  local PROGRAM_OUT=$_LINUX_DIR/program.out PROGRAM_ERR=$_LINUX_DIR/program.err
  "$@"
}

_linux_stop() {
  _e2e_stop "$_LINUX_PID"
  wait "$_LINUX_WATCHER_PID" 2>/dev/null
}

# _window_box WINDOW|root: the window's "x y width height" on the screen.
_window_box() {
  local window=(-id "$1")
  [[ $1 != root ]] || window=(-root)
  timeout 5 xwininfo "${window[@]}" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

_expect_clear_of_linux() {
  local x y w h lx ly lw lh
  read -r x y w h < <(_window_box "$WINDOW_ID")
  read -r lx ly lw lh < <(_window_box "$_LINUX_WINDOW_ID")
  ((x + w <= lx || lx + lw <= x || y + h <= ly || ly + lh <= y)) ||
    e2e_fail "the exe's window (${w}x$h at $x,$y) overlaps the Linux program's (${lw}x$lh at $lx,$ly): give the Xvfb more room"
}
