#!/usr/bin/env bash
# The Windows program as a user meets it under Wine: after the intro its home
# screen is the Linux program's, pixel for pixel at 5-6-5 precision, both
# shown on the same Xvfb; a key starts the real timed run, after which the
# results panel, the chart and the command bar stand; x then q end the
# program, and Wine reports exit code 0.
source "$(dirname "$0")/wine.sh"

readonly ORANGE=0xFFFF3200     # run and results panel blocks
readonly BAR_BLUE=0xFF3232C8
readonly BRIGHT_BLUE=0xFF3232FA
readonly WHITE=0xFFFFFFFF
readonly YELLOW=0xFFFFFF32
readonly BLACK=0xFF000000

# The first pixel of the start prompt (row 36, column 23) turns pink once the
# intro is over; the prompt is the last thing the home screen draws.
home_shown() { e2e_wait_pixel 176 280 0xFFFFC8C8 30; }

e2e_start_xvfb

e2e_start "$LINUX_PROGRAM"
home_shown
e2e_screenshot "$E2E_DIR/linux-home.png"
_e2e_stop "$PROGRAM_PID"

wine_start "$VORLANDINE_BIN"
home_shown
shot=$E2E_DIR/home.png
e2e_screenshot "$shot"
expect_same_picture "$shot" "$E2E_DIR/linux-home.png" 1 "the home screen differs from the Linux program's"
e2e_key space

# Run: the calculating panel's block (row 33, column 38) stands while the
# banner fades in and the count runs.
e2e_wait_pixel 298 258 "$ORANGE" 15

# Results: the command bar's band (row 72, left of its text) is drawn last,
# after the results panel and the chart.
e2e_wait_pixel 30 570 "$BAR_BLUE" 180
shot=$E2E_DIR/results.png
e2e_screenshot "$shot"
# x y colour what
pixels=(
  "20 20 $BRIGHT_BLUE the header stays"
  "298 170 $ORANGE results panel block"
  "320 181 $WHITE index label's square"
  "320 199 $YELLOW theoretical index text's square"
  "298 258 $BLACK no calculating panel under the results"
  "16 575 $WHITE corner of the dotted chart frame"
  "375 552 0xFFFF9682 the 1 at the end of the chart's last row"
)
for entry in "${pixels[@]}"; do
  read -r x y colour what <<<"$entry"
  e2e_expect_pixel "$shot" "$x" "$y" "$colour" "$what"
done

e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[[ $code == 0 ]] || e2e_fail "exit code $code after x, q; expected 0"
