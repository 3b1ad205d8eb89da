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
}

# expect_same_picture SHOWN EXPECTED SCALE WHAT: fails the test unless the
# screenshot SHOWN is the screenshot EXPECTED enlarged SCALE times by
# repeating pixels, pixel for pixel at 5-6-5 precision.
expect_same_picture() {
  local shown=$1 expected=$2 scale=$3 what=$4 shown_rgb expected_rgb report
  shown_rgb=$(_e2e_rgb "$shown")
  expected_rgb=$(_e2e_rgb "$expected")
  report=$(python3 "$_WINE_HERE/same_picture.py" "$shown_rgb" "$expected_rgb" 1024 "$scale" 2>&1) ||
    e2e_fail "$what: $report (see $shown and $expected)"
}
