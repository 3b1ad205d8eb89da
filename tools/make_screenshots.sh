#!/usr/bin/env bash
# Makes the README's pictures from the real Linux program, under an Xvfb of
# its own: docs/home.png (the home screen after the intro), docs/results.png
# (the results and the ranking chart after a real run) and docs/listing.png
# (the listing typed out after x, v). Then x, q must end the program with
# exit code 0.
#
#   tools/make_screenshots.sh [PROGRAM]    (default: build/gcc/vorlandine)
#
# Each picture is exactly the window's 1024 x 600 drawing area. The frame
# has 16-bit colour and few colours on any of these screens, so the PNGs
# are written with a palette, which is checked to keep every pixel.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/gcc/vorlandine}
[[ -x $program ]] || { echo "make_screenshots: no program at $program (build it first)" >&2; exit 1; }
VORLANDINE_BIN=$(realpath "$program")
export VORLANDINE_BIN
source "$root/tests/e2e/lib.sh"

docs=$root/docs
BAR_BLUE=0xFF3232C8
WHITE=0xFFFFFFFF

# keep_shot NAME: the window as docs/NAME.png, stripped of metadata and
# dates so that the same screen gives the same file, with a palette when
# the screen has at most 256 colours; fails unless the file shows exactly
# the pixels of the window.
keep_shot() {
  local shot=$E2E_DIR/$1.png target=$docs/$1.png colours format=PNG24 differing
  e2e_screenshot "$shot"
  colours=$(identify -format '%k' "$shot")
  ((colours > 256)) || format=PNG8
  convert "$shot" -strip -define png:exclude-chunks=date,time "$format:$target" ||
    e2e_fail "could not write $target"
  [[ $(identify -format '%wx%h' "$target") == 1024x600 ]] || e2e_fail "$target is not 1024x600"
  differing=$(compare -metric AE "$shot" "$target" null: 2>&1) || true
  [[ $differing == 0 ]] || e2e_fail "$target differs from the window in $differing pixels"
  echo "$target: $colours colours, $(stat -c %s "$target") bytes"
}

mkdir -p "$docs"
e2e_start_xvfb
e2e_start_program

# Home: the first pixel of the start prompt turns pink once the intro is over.
e2e_wait_pixel 176 280 0xFFFFC8C8 30
keep_shot home
e2e_key space

# Results: the command bar's band is drawn after the chart, so the chart is
# complete; a flashing out-of-scale warning (an index of 620 or more) has by
# then stopped in its last colour.
e2e_wait_pixel 30 570 $BAR_BLUE 180
keep_shot results

# Listing: x is discarded, v is the command. The dotted frame appears once
# the banner has faded in and out, and the command bar returns when the
# typing is done.
e2e_key x v
e2e_wait_pixel 16 170 $WHITE 20
e2e_wait_pixel 30 570 $BAR_BLUE 90
keep_shot listing

e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[[ $code == 0 ]] || e2e_fail "exit code $code after x, q; expected 0"
