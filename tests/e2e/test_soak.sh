#!/usr/bin/env bash
# A long session in the real window: 30 restarts with R, 3 listings with V,
# a flood of 500 keys during a run, 20 close requests, then Q. The program
# must end with exit code 0, its resident memory after the last run may be at
# most 5 MB above that after the first, and of the flood only the last 15 keys
# may reach the command loop, in the order they were typed. Prints the
# figures. Takes about four minutes.
source "$(dirname "$0")/lib.sh"

readonly RESTARTS=30
readonly LISTING_AT=(10 20 30)     # restarts preceded by a listing
readonly FLOOD_AT=15               # the restart whose run gets the flood
readonly CLOSE_PAIRS_AT=(3 6 9 12 24)  # two close requests in the command loop
readonly CLOSE_STARTS_AT=(2 5 8 11 14 17 19 22 25 28)  # a close request starts the run

# The top-left pixel of the start prompt's first letter, "P" at row 36,
# column 23: pink while the start prompt waits, erased when a run starts.
prompt_shown() { e2e_wait_pixel 176 280 0xFFFFC8C8 "$1"; }
# The medium-blue band of the command bar: drawn last after a run or a
# listing.
command_bar_shown() { e2e_wait_pixel 30 570 0xFF3232C8 "$1"; }

resident_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$PROGRAM_PID/status"; }

contains() {
  local wanted=$1 item
  shift
  for item; do [[ $item == "$wanted" ]] && return 0; done
  return 1
}

# The flood starts the run with a space and goes on while the run is timed:
# 485 q, then q x q x q x q x q x q x q r q. The queue keeps the last 15.
# Taking them in order, the command loop discards each odd one and reads
# each even one: six x (unknown commands), then r, a restart. The fifteenth
# q stays queued and the next start gate takes it. A queue that kept other
# keys, or lost their order, would read a q and end the program.
flood_keys() {
  local keys=(space) i
  for ((i = 0; i < 485; i++)); do keys+=(q); done
  keys+=(q x q x q x q x q x q x q r q)
  printf '%s\n' "${keys[@]}"
}

start_run() {  # start_run RESTART: the start prompt is up; start the run
  if contains "$1" "${CLOSE_STARTS_AT[@]}"; then
    e2e_close_request
  else
    e2e_key space
  fi
}

started=$(_e2e_now_ms)
e2e_start_xvfb
e2e_start_program

prompt_shown 30
e2e_key space
command_bar_shown 120
rss_first=$(resident_kb)
closes=0

for ((restart = 1; restart <= RESTARTS; restart++)); do
  if contains "$restart" "${LISTING_AT[@]}"; then
    e2e_key x v
    e2e_wait_pixel 30 570 0xFF000000 15
    command_bar_shown 60
  fi
  if contains "$restart" "${CLOSE_PAIRS_AT[@]}"; then
    e2e_close_request
    e2e_close_request
    closes=$((closes + 2))
  fi

  if ((restart == FLOOD_AT + 1)); then
    # The start gate took the flood's last q; the space that started the
    # run after it is the key the command loop discards, so one r restarts.
    e2e_key r
  else
    e2e_key x r
  fi
  prompt_shown 30

  if ((restart == FLOOD_AT)); then
    mapfile -t keys < <(flood_keys)
    timeout 60 xdotool windowfocus --sync "$WINDOW_ID" key --delay 1 "${keys[@]}" || e2e_fail "could not type the flood"
    shot=$E2E_DIR/after-flood.png
    e2e_screenshot "$shot"
    # 3199: the command bar's blue 0xFF3232C8 at 5-6-5.
    [[ $(e2e_pixel "$shot" 30 570) != 3199 ]] ||
      e2e_fail "the flood outlasted the run: the command bar was up before its last key"
    # The flood's r restarts: the start prompt comes back by itself.
    prompt_shown 120
  fi

  if contains "$restart" "${CLOSE_STARTS_AT[@]}"; then closes=$((closes + 1)); fi
  start_run "$restart"
  command_bar_shown 120
done
rss_last=$(resident_kb)

e2e_window_open || e2e_fail "the window closed"
e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[[ $code == 0 ]] || e2e_fail "exit code $code after x, q; expected 0"
((closes == 20)) || e2e_fail "sent $closes close requests, meant 20"

seconds=$((($(_e2e_now_ms) - started) / 1000))
echo "soak: $RESTARTS restarts, ${#LISTING_AT[@]} listings, a flood of 500 keys, $closes close requests in ${seconds} s;" \
  "resident memory after the first run ${rss_first} kB, after the last ${rss_last} kB"
((rss_last - rss_first <= 5 * 1024)) ||
  e2e_fail "resident memory grew by $((rss_last - rss_first)) kB from the first run to the last (limit 5120 kB)"
