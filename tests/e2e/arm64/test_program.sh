#!/usr/bin/env bash
# The ARM64 program as a user meets it under qemu-user: after the intro its
# home screen is the x86-64 Linux program's, pixel for pixel at 5-6-5
# precision; after a key the real timed run ends on the results with the
# command bar; x then q end it with exit code 0.
#
# ctest sets VORLANDINE_BIN (the ARM64 program), VORLANDINE_EMULATOR (the
# qemu-user that runs it) and VORLANDINE_LINUX_BUILD (an x86-64 Linux build
# of this tree, whose program shows the expected home screen); without that
# build the test is skipped. The two programs run one after the other on the
# same Xvfb.
source "$(dirname "$0")/../lib.sh"

: "${VORLANDINE_EMULATOR:?the emulator that runs the program}"
[[ -n ${VORLANDINE_LINUX_BUILD:-} ]] || e2e_skip "VORLANDINE_LINUX_BUILD names no x86-64 Linux build of this tree"
LINUX_PROGRAM=$VORLANDINE_LINUX_BUILD/vorlandine
[[ -x $LINUX_PROGRAM ]] ||
  e2e_skip "no $LINUX_PROGRAM: build the Linux tree there, or configure this build with -DVORLANDINE_LINUX_BUILD=<a Linux build folder>"

# The first pixel of the start prompt (row 36, column 23) turns pink once the
# intro is over; the prompt is the last thing the home screen draws.
home_shown() { e2e_wait_pixel 176 280 0xFFFFC8C8 60; }

# arm64_start: starts the ARM64 program through its emulator like
# e2e_start_program.
arm64_start() {
  local E2E_LAUNCHER=("$VORLANDINE_EMULATOR") E2E_WINDOW_TIMEOUT_S=30
  e2e_start_program
}

e2e_start_xvfb

e2e_start "$LINUX_PROGRAM"
home_shown
e2e_screenshot "$E2E_DIR/x86-64-home.png"
_e2e_stop "$PROGRAM_PID"
e2e_wait_exit 15 >/dev/null

arm64_start
home_shown
e2e_screenshot "$E2E_DIR/home.png"
e2e_expect_same_picture "$E2E_DIR/home.png" "$E2E_DIR/x86-64-home.png" 1 \
  "the home screen differs from the x86-64 program's"

e2e_key space
# The calculating panel's block (row 33, column 38) stands while the banner
# fades in and the count runs; the medium-blue band of the command bar (row
# 72, left of its text) is the last thing drawn after the results and the
# chart. The count takes two to three times as long under qemu-user as it
# does natively on the same machine.
e2e_wait_pixel 298 258 0xFFFF3200 30
e2e_wait_pixel 30 570 0xFF3232C8 300

e2e_key x q
code=$(e2e_wait_exit 30) || e2e_fail "the program did not end after x, q"
[[ $code == 0 ]] || e2e_fail "exit code $code after x, q; expected 0"
