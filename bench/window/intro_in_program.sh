#!/usr/bin/env bash
# Times the intro of the real program as its window shows it. A watcher reads
# the pixel of the banner's "V" (row 30, column 25) from the X server and
# notes when it first shows red and when it turns black again. In 5-6-5 red
# shows from red 10 on, so the pixel is lit from the third redraw of the
# fade-in (60 ms after the first drawing) to the 50th redraw of the fade-out
# (4,500 ms): 4,440 ms of the intro's 4,560. Run by hand:
#   bench/window/intro_in_program.sh BUILD_DIR [runs]
# (the program and bench_pixel_watch built in BUILD_DIR; it starts its own
# Xvfb with xvfb-run).
set -euo pipefail
readonly LIT_MS=4440

if [[ ${1:-} != --inside ]]; then
  build=$(cd "${1:?usage: $0 BUILD_DIR [runs]}" && pwd)
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$build" "${2:-3}"
fi
build=$2
runs=$3
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((run = 1; run <= runs; run++)); do
  "$build/bench_pixel_watch" vorlandine 196 236 8 >"$work/pixel" &
  watcher=$!
  "$build/vorlandine" >/dev/null 2>&1 &
  program=$!
  wait "$watcher"
  kill "$program" && wait "$program" 2>/dev/null || true
  # The first change to a non-black value, and the first black after it.
  awk -v run="$run" -v lit="$LIT_MS" '
    $2 != "000000" && on == "" { on = $1 }
    $2 == "000000" && on != "" && off == "" { off = $1 }
    END {
      if (on == "" || off == "") { printf "run %d: the banner pixel was not seen lit and dark again\n", run; exit 1 }
      printf "run %d: lit for %.1f ms, ratio %.4f to %d ms (first lit at %.1f ms after the window showed)\n",
             run, off - on, (off - on) / lit, lit, on
    }' "$work/pixel"
done
