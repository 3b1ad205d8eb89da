#!/usr/bin/env bash
# The whole road of one benchmark run as a user meets it: the intro, a key at
# the start prompt, the real timed run, the results with the command bar,
# then one key that is discarded and "q", which ends the program with 0.
source "$(dirname "$0")/lib.sh"

e2e_start_xvfb
e2e_start_program

# The first pixel of the start prompt (row 36, column 23) turns pink once the
# intro is over and the prompt waits for a key.
e2e_wait_pixel 176 280 0xFFFFC8C8 30
e2e_key space

# The medium-blue band of the command bar (row 72, left of its text) is the
# last thing drawn after the run, its results and the chart.
e2e_wait_pixel 30 570 0xFF3232C8 180

e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[ "$code" = 0 ] || e2e_fail "exit code $code after x, q; expected 0"
