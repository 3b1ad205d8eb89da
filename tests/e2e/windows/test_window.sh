#!/usr/bin/env bash
# The Windows program's window under Wine: its title is the exe's file name
# ("bench" for a copy named bench.exe) and its client area 1024x600. Then,
# with the probe, the keys it queues (one code per key press, the same codes
# as the Linux window's, F10 included), a held key's repeats, and the close
# request and Alt+F4, which only queue 255 + 256 x 107 while the window stays
# open and takes keys.
source "$(dirname "$0")/wine.sh"

readonly CLOSE=$((255 + 256 * 107))

e2e_start_xvfb

cp "$VORLANDINE_BIN" "$E2E_DIR/bench.exe"
for program in "$VORLANDINE_BIN" "$E2E_DIR/bench.exe"; do
  wine_start "$program"
  expected=$(basename "$program" .exe)
  title=$(timeout 5 xdotool getwindowname "$WINDOW_ID")
  [[ $title == "$expected" ]] || e2e_fail "$(basename "$program"): window title '$title', expected '$expected'"
  e2e_screenshot "$E2E_DIR/$expected.png" # also checks the 1024x600 client area
  _e2e_stop "$PROGRAM_PID"
done

wine_start "$VORLANDINE_BUILD/e2e_window_probe.exe"
e2e_wait_pixel 0 0 0xFF87FF87 10
shot=$E2E_DIR/probe.png
e2e_screenshot "$shot"
e2e_expect_pixels "$shot" \
  "1023 599 0xFFFAFA64 bottom-right cell, last pixel of the client area" \
  "1015 599 0xFF000000 left of the bottom-right cell"

# Once the probe has read the keys given, and only those, its band shows
# their count: the probe paints it red after its first key, blue after the
# second, and so on, and the window shows it without any call from the probe.
band_shown() {
  local colour=0xFFFF0000
  e2e_probe_expect_given
  ((${#E2E_KEYS_GIVEN[@]} % 2)) || colour=0xFF0000FF
  e2e_wait_pixel 0 232 "$colour" 10
}

# Besides the keys every window queues alike: Home, and F10, which Windows
# sends as a system key.
e2e_probe_type "${E2E_COMMON_KEYS[@]}" "Home $((255 + 256 * 71))" "F10 $((255 + 256 * 68))"
band_shown

# The close request as a window manager sends it, then Alt+F4: each queues
# the close code, and the window stays open and takes the next key.
for close in request alt+F4; do
  if [[ $close == request ]]; then e2e_close_request; else e2e_key alt+F4; fi
  E2E_KEYS_GIVEN+=("key $CLOSE")
  band_shown
  e2e_window_open || e2e_fail "the window closed on the close $close"
  e2e_probe_type "b 98"
  band_shown
done

# A held key repeats at the system's rate.
e2e_probe_hold_then_quit Right $((255 + 256 * 77))
