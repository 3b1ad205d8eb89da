#!/usr/bin/env bash
# The whole path of a user: the home screen, a key that starts the run, the
# run panel, the results with the chart and the command bar, x then v for the
# listing typed out inside its frame, x then q, and exit code 0. Every screen
# is recognised by its pixels.
source "$(dirname "$0")/lib.sh"

BRIGHT_BLUE=0xFF3232FA
BAR_BLUE=0xFF3232C8
LIGHT_BLUE=0xFF9696FF
ORANGE=0xFFFF3200
WHITE=0xFFFFFFFF
BLACK=0xFF000000

e2e_start_xvfb
e2e_start_program

# Home: the first pixel of the "P" that opens the start prompt (row 36,
# column 23) turns pink once the intro is over.
e2e_wait_pixel 176 280 0xFFFFC8C8 30
shot=$E2E_DIR/home.png
e2e_screenshot "$shot"
e2e_expect_pixel "$shot" 20 20 $BRIGHT_BLUE "top-left of the home frame"
e2e_expect_pixel "$shot" 900 60 $LIGHT_BLUE "title panel"
e2e_expect_pixel "$shot" 955 123 $WHITE "description panel"
e2e_key space

# Run: the calculating panel's orange block (row 33, column 38) stands while
# the banner fades in and the count runs.
e2e_wait_pixel 298 258 $ORANGE 15

# Results: the command bar's band (row 72, left of its text) is drawn last.
e2e_wait_pixel 30 570 $BAR_BLUE 180
shot=$E2E_DIR/results.png
e2e_screenshot "$shot"
e2e_expect_pixel "$shot" 298 170 $ORANGE "results panel block"
e2e_expect_pixel "$shot" 16 575 $WHITE "corner of the dotted chart frame"
e2e_expect_pixel "$shot" 20 20 $BRIGHT_BLUE "the header stays"

# x is taken and discarded, v is the command.
e2e_key x v

# Listing: the white dotted frame's top-left corner appears once the banner
# has faded in and out; the bar comes back when the typing is done.
e2e_wait_pixel 16 170 $WHITE 20
e2e_wait_pixel 30 570 $BAR_BLUE 90
shot=$E2E_DIR/listing.png
e2e_screenshot "$shot"
e2e_expect_pixel "$shot" 80 178 0xFF87FF87 "first '=' of the title line, light green"
e2e_expect_pixel "$shot" 80 552 0xFF14FF37 "first 'T' of the last line, green"
e2e_expect_pixel "$shot" 298 190 $BLACK "the results panel is gone"
e2e_expect_pixel "$shot" 20 20 $BRIGHT_BLUE "the header stays"

e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[[ $code == 0 ]] || e2e_fail "exit code $code after x, q; expected 0"
