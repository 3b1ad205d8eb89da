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
for entry in "${pixels[@]}"; do
  read -r x y colour what <<<"$entry"
  e2e_expect_pixel "$shot" "$x" "$y" "$colour" "$what"
done

# keysym code: a character as its code page 437 byte, Ctrl with a letter as
# 1 to 26, a key without a character as 255 + 256 x its scan code.
keys=(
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
expected=()
for entry in "${keys[@]}"; do
  read -r keysym code <<<"$entry"
  e2e_key "$keysym"
  expected+=("key $code")
done
e2e_wait_output "key $((255 + 256 * 134))" 10
# The probe paints a band in red after the first key, in blue after the
# second, and so on; the window shows it without any call from the program.
e2e_wait_pixel 0 232 0xFFFF0000 10

e2e_close_request
expected+=("key $((255 + 256 * 107))")
e2e_wait_output "key $((255 + 256 * 107))" 10
e2e_window_open || e2e_fail "the window closed on the close request"
e2e_wait_pixel 0 232 0xFF0000FF 10
e2e_key b
expected+=("key 98")
e2e_wait_output "key 98$" 10
e2e_wait_pixel 0 232 0xFFFF0000 10
diff <(printf '%s\n' "${expected[@]}") "$PROGRAM_OUT" >"$E2E_DIR/keys.diff" ||
  e2e_fail "the key codes read differ from those typed (expected < > read): $(cat "$E2E_DIR/keys.diff")"

# A held key repeats at the system's rate.
typed=${#expected[@]}
timeout 5 xdotool keydown Right
deadline=$(($(_e2e_now_ms) + 10000))
until [[ $(wc -l <"$PROGRAM_OUT") -ge $((typed + 3)) ]]; do
  [[ $(_e2e_now_ms) -lt $deadline ]] || e2e_fail "a held Right key did not repeat"
  sleep 0.05
done
timeout 5 xdotool keyup Right
e2e_key q
e2e_wait_output "key 113" 10
code=$(e2e_wait_exit 10)
[[ $code == 0 ]] || e2e_fail "the probe ended with $code after q, expected 0"
others=$(tail -n +$((typed + 1)) "$PROGRAM_OUT" | grep -vc "^key $((255 + 256 * 77))$") || true
[[ $others == 1 ]] || e2e_fail "besides q, a held Right key queued other codes: $(tail -n +$((typed + 1)) "$PROGRAM_OUT")"
