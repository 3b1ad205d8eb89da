#!/usr/bin/env bash
# Makes the README's pictures from the real Linux program, under an Xvfb of
# its own: docs/home.png (the home screen after the intro), docs/results.png
# (the results and the ranking chart after a real run) and docs/listing.png
# (the listing typed out after x, v). Then x, q must end the program with
# exit code 0. Then the results board: a vorlandine-server of its own on
# 127.0.0.1 with a fresh database takes a few results of example machines
# (made from a real result of the tests' fixtures by
# tests/server/browser/documents.py), and headless Chromium takes
# docs/board.png (the board) and docs/board_result.png (the top of a
# result's page).
#
#   tools/make_screenshots.sh [PROGRAM]    (default: build/gcc/vorlandine)
#
# The server is build/gcc/vorlandine-server, or VORLANDINE_SERVER; without
# one the board's pictures are left as they are.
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

VORLANDINE_SERVER=${VORLANDINE_SERVER:-$root/build/gcc/vorlandine-server}
if [[ ! -x $VORLANDINE_SERVER ]]; then
  echo "make_screenshots: no vorlandine-server at $VORLANDINE_SERVER: the board's pictures are left as they are" >&2
  exit 0
fi
export VORLANDINE_SERVER
BOARD_LOGS=$E2E_DIR
source "$root/tests/server/board_lib.sh"
e2e_at_exit board_stop_all
board_start board --db "sqlite:$E2E_DIR/board.sqlite" || e2e_fail "the server did not start"

# submit FILE: posts a result document; prints the board's id for it.
submit() {
  local answer
  answer=$(curl -sS --max-time 10 -H 'Content-Type: application/json' --data-binary "@$1" "$BOARD_URL/api/v1/results") ||
    e2e_fail "could not submit $1"
  /usr/bin/python3 -c 'import json, sys; print(json.loads(sys.argv[1])["id"])' "$answer" ||
    e2e_fail "the board refused $1: $answer"
}

# A board of a small lab; the first result's page is the one shown.
template=$root/tests/server/fixtures/single_thread.json
made=(
  "Example 16-core Processor @ 4.20GHz|612,618,609,615,611|16|lab"
  "Example 8-core Processor @ 3.60GHz|241,244,239,240|8|lab"
  "Example 8-core Processor @ 3.60GHz|236,238,237|8|lab"
  "Example Mobile Processor @ 2.40GHz|151,149,155|4|laptops"
  "Example Low-power Processor @ 1.10GHz|38,39,38|2|laptops"
)
ids=()
for entry in "${made[@]}"; do
  IFS='|' read -r model indexes processors tag <<<"$entry"
  made_file=$E2E_DIR/made-${#ids[@]}.json
  /usr/bin/python3 "$root/tests/server/browser/documents.py" "$template" --indexes "$indexes" --model "$model" \
    --processors "$processors" --tag "$tag" >"$made_file" || e2e_fail "could not make a result"
  ids+=("$(submit "$made_file")")
done

# board_shot NAME PATH HEIGHT: docs/NAME.png, the page at PATH in a window
# 1280 pixels wide and HEIGHT high, without metadata or dates.
board_shot() {
  local name=$1 path=$2 height=$3 shot=$E2E_DIR/$1.png target=$docs/$1.png
  timeout 60 chromium --headless=new --no-sandbox --disable-dev-shm-usage --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$E2E_DIR/chromium" --hide-scrollbars --window-size="1280,$height" \
    --screenshot="$shot" "$BOARD_URL$path" >"$E2E_DIR/chromium.log" 2>&1 ||
    e2e_fail "Chromium could not take $path: $(tail -n 3 "$E2E_DIR/chromium.log")"
  convert "$shot" -strip -define png:exclude-chunks=date,time "PNG24:$target" || e2e_fail "could not write $target"
  echo "$target: $(identify -format '%wx%h' "$target"), $(stat -c %s "$target") bytes"
}

board_shot board / 1040
board_shot board_result "/results/${ids[0]}" 1320
