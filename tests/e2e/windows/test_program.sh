#!/usr/bin/env bash
# The Windows program as a user meets it under Wine shows the Linux
# program's pictures, pixel for pixel at 5-6-5 precision: the home screen
# after the intro; after a key and the real timed run, the results panel with
# the ranking chart and the command bar, except what the measured index
# decides; after x then v, the listing typed out in full with the command bar
# back. x then q end the exe, and Wine reports exit code 0.
#
# Both programs run side by side on the same Xvfb. The Linux program takes
# its keys first, up to the listing, which it types while the exe takes the
# same path: once the exe's window is up, the keys go to it alone until it
# ends (Wine gives a window the keyboard back only when a window manager
# asks).
source "$(dirname "$0")/wine.sh"

readonly ORANGE=0xFFFF3200     # run and results panel blocks
readonly BAR_BLUE=0xFF3232C8
readonly BRIGHT_BLUE=0xFF3232FA
readonly WHITE=0xFFFFFFFF
readonly YELLOW=0xFFFFFF32
readonly BLACK=0xFF000000

# What the measured index decides on the results screen, as rectangles of
# frame pixels (corners included), each over the black copy of a text and
# its coloured copy 2 pixels up and right:
# - the index value, from x 485 to the right edge of the panel's block;
# - the theoretical index text from its first digit, after the 19 cells of
#   its label at x 315, to the screen's edge: the processor count that
#   follows the digits is whatever the system publishes, and the text runs
#   past the panel when it is long;
# - row 0 of the chart: its bar and value from x 367 on, or the out-of-scale
#   warning from text column 46 (x 360) when the index reaches 620.
readonly MEASURED=(
  "485,178,727,187"
  "$((315 + 19 * 8)),196,1023,205"
  "360,248,1023,256"
)

# The first pixel of the start prompt (row 36, column 23) turns pink once the
# intro is over; the prompt is the last thing the home screen draws.
home_shown() { e2e_wait_pixel 176 280 0xFFFFC8C8 30; }

# The command bar ends both the results and the listing: its band (row 72,
# left of its text) is drawn first and the white copy of its text (a lit
# pixel of the opening quote) last.
bar_shown() {
  e2e_wait_pixel 30 570 "$BAR_BLUE" "$1"
  e2e_wait_pixel 53 573 "$WHITE" 5
}

results_shown() { bar_shown 180; }

# The listing's dotted frame (its top-left corner) stands once the banner has
# faded in and out over the cleared results, before the typing; the bar
# comes back when the typing is done.
listing_shown() {
  e2e_wait_pixel 16 170 "$WHITE" 20
  bar_shown 90
}

picture() { e2e_screenshot "$E2E_DIR/$1.png"; }

e2e_start_xvfb 1280x1300x24

linux_start
on_linux home_shown
on_linux picture linux-home
on_linux e2e_key space
on_linux results_shown
on_linux picture linux-results
# x is taken and discarded, v is the command.
on_linux e2e_key x v

wine_start "$VORLANDINE_BIN"
home_shown
picture home
e2e_expect_same_picture "$E2E_DIR/home.png" "$E2E_DIR/linux-home.png" 1 \
  "the home screen differs from the Linux program's"
e2e_key space
# Run: the calculating panel's block (row 33, column 38) stands while the
# banner fades in and the count runs.
e2e_wait_pixel 298 258 "$ORANGE" 15

results_shown
picture results
# x y colour what
e2e_expect_pixels "$E2E_DIR/results.png" \
  "20 20 $BRIGHT_BLUE the header stays" \
  "298 170 $ORANGE results panel block" \
  "320 181 $WHITE index label's square" \
  "320 199 $YELLOW theoretical index text's square" \
  "298 258 $BLACK no calculating panel under the results" \
  "16 575 $WHITE corner of the dotted chart frame" \
  "375 552 0xFFFF9682 the 1 at the end of the chart's last row"
e2e_expect_same_picture "$E2E_DIR/results.png" "$E2E_DIR/linux-results.png" 1 \
  "the results screen differs from the Linux program's beyond the measured index" "${MEASURED[@]}"
e2e_key x v

on_linux listing_shown
on_linux picture linux-listing
listing_shown
picture listing
e2e_expect_same_picture "$E2E_DIR/listing.png" "$E2E_DIR/linux-listing.png" 1 \
  "the listing differs from the Linux program's"

e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[[ $code == 0 ]] || e2e_fail "exit code $code after x, q; expected 0"
on_linux e2e_key x q
on_linux e2e_wait_exit 15 >/dev/null || e2e_fail "the Linux program did not end after x, q"
