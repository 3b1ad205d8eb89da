#!/usr/bin/env bash
# The intro and the panels around the measurement as a user meets them: the
# banner fades in to red with its two captions and out to black; after a key
# the calculating panel and the banner stand while the real run goes on; then
# the results panel shows both indexes, and x, q end the program with 0.
source "$(dirname "$0")/lib.sh"

readonly RED=0xFFFA0000        # the banner after its fade-in
readonly BLACK=0xFF000000
readonly BLOCK=0xFFFF3200      # panel block, full-block cells
readonly SHADOW=0xFFE10000     # panel shadow, light-shade cells
readonly FRAME=0xFFFF9696
readonly WHITE=0xFFFFFFFF
readonly YELLOW=0xFFFFFF32

e2e_start_xvfb
e2e_start_program Number_of_Processors=4

# The intro's banner at row 30, column 25, once the upper caption is up
# (its grey "C" at row 31, column 73): in the same picture the "V" (cell 0
# of banner row 0) and a lit pixel of the band's first light-shade cell (row
# 39) are full red, the dark cell 47 of row 0 is black, and the yellow "5"
# of the lower caption stands at row 40, column 89.
shot=$E2E_DIR/captions.png
deadline=$((SECONDS + 15))
until e2e_screenshot "$shot" && [[ $(e2e_pixel "$shot" 578 240) == 7BEF ]]; do # 0xFF7D7D7D
  ((SECONDS < deadline)) || e2e_fail "no upper caption within 15 s (see $shot)"
  sleep 0.05
done
e2e_expect_pixel "$shot" 196 236 "$RED" "banner letter"
e2e_expect_pixel "$shot" 194 304 "$RED" "banner band, lit"
e2e_expect_pixel "$shot" 192 304 "$BLACK" "banner band, dark"
e2e_expect_pixel "$shot" 572 236 "$BLACK" "dark banner cell"
e2e_expect_pixel "$shot" 704 312 0xFFFAFA64 "lower caption"
# The fade-out leaves the banner black; then the home screen's white
# description panel (row 16, column 120) comes with the start prompt.
e2e_wait_pixel 196 236 "$BLACK" 10
e2e_wait_pixel 955 123 "$WHITE" 10
shot=$E2E_DIR/home.png
e2e_screenshot "$shot"
e2e_expect_pixel "$shot" 196 236 "$BLACK" "no banner on the home screen"
e2e_expect_pixel "$shot" 194 304 "$BLACK" "no band on the home screen"

e2e_key space

# The calculating panel (its block left of the frame line) and the banner
# faded in at row 60, column 53 stay up for the whole measurement.
e2e_wait_pixel 300 258 "$BLOCK" 10
e2e_wait_pixel 420 476 "$RED" 10

# The results panel: block rows 22 to 27 from column 38, the shadow strip in
# column 37 (a lit light-shade pixel beside a dark one), the frame line, the
# small square of the white index label and of the yellow theoretical index
# text, each over the black copy drawn 2 pixels left of and below it.
e2e_wait_pixel 300 172 "$BLOCK" 180
shot=$E2E_DIR/results.png
e2e_screenshot "$shot"
e2e_expect_pixel "$shot" 727 215 "$BLOCK" "bottom-right block cell"
e2e_expect_pixel "$shot" 290 176 "$SHADOW" "shadow strip, lit"
e2e_expect_pixel "$shot" 288 176 "$BLACK" "shadow strip, dark"
e2e_expect_pixel "$shot" 303 190 "$FRAME" "frame line, left edge"
e2e_expect_pixel "$shot" 500 211 "$FRAME" "frame line, bottom edge"
e2e_expect_pixel "$shot" 320 181 "$WHITE" "index label's square"
e2e_expect_pixel "$shot" 317 185 "$BLACK" "index label's square, black copy"
e2e_expect_pixel "$shot" 320 199 "$YELLOW" "theoretical index text's square"
e2e_expect_pixel "$shot" 317 203 "$BLACK" "theoretical index text's square, black copy"
e2e_expect_pixel "$shot" 300 258 "$BLACK" "no calculating panel under the results"

e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[ "$code" = 0 ] || e2e_fail "exit code $code after x, q; expected 0"
