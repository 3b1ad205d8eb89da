#!/usr/bin/env bash
# The real window: its title, its size, the pixels it shows, the keys it
# queues (one code per key press) and the close button, which only queues a
# key. Pixels and keys are checked with a probe that shows known colours and
# echoes every key code it reads; the title with the program itself.
source "$(dirname "$0")/lib.sh"

e2e_start_xvfb

e2e_start_program
title=$(timeout 5 xdotool getwindowname "$WINDOW_ID")
[[ $title == vorlandine ]] || e2e_fail "window title '$title', expected 'vorlandine'"
e2e_screenshot "$E2E_DIR/program.png"  # also checks the 1024x600 drawing area
_e2e_stop "$PROGRAM_PID"

# Started with an empty argv, without even its own name, it starts as usual
# and takes its usual name as the title.
E2E_LAUNCHER=("$VORLANDINE_BUILD/e2e_exec_without_arguments")
e2e_start_program
E2E_LAUNCHER=()
title=$(timeout 5 xdotool getwindowname "$WINDOW_ID")
[[ $title == vorlandine ]] || e2e_fail "window title '$title' without arguments, expected 'vorlandine'"
_e2e_stop "$PROGRAM_PID"

e2e_start "$VORLANDINE_BUILD/e2e_window_probe"
e2e_wait_pixel 0 0 0xFF87FF87 10
shot=$E2E_DIR/probe.png
e2e_screenshot "$shot"
# x y colour what
pixels=(
  "0 0 0xFF87FF87 full blocks, top left"
  "127 79 0xFF87FF87 full blocks, bottom right"
  "128 0 0xFF000000 right of the blocks"
  "0 80 0xFF14FF37 cell background below the blocks"
  "127 159 0xFF14FF37 cell background, last pixel"
  "0 160 0xFF000000 below the cell backgrounds"
  "1016 592 0xFFFAFA64 bottom-right cell, first pixel"
  "1023 599 0xFFFAFA64 bottom-right cell, last pixel of the window"
  "1015 599 0xFF000000 left of the bottom-right cell"
)
e2e_expect_pixels "$shot" "${pixels[@]}"

e2e_probe_type "${E2E_COMMON_KEYS[@]}"
e2e_wait_output "key $((255 + 256 * 134))" 10
# The probe paints a band in red after the first key, in blue after the
# second, and so on; the window shows it without any call from the program.
e2e_wait_pixel 0 232 0xFFFF0000 10

e2e_close_request
E2E_KEYS_GIVEN+=("key $((255 + 256 * 107))")
e2e_wait_output "key $((255 + 256 * 107))" 10
e2e_window_open || e2e_fail "the window closed on the close request"
e2e_wait_pixel 0 232 0xFF0000FF 10
e2e_probe_type "b 98"
e2e_wait_output "key 98$" 10
e2e_wait_pixel 0 232 0xFFFF0000 10
e2e_probe_expect_given

# A held key repeats at the system's rate.
e2e_probe_hold_then_quit Right $((255 + 256 * 77))
