#!/usr/bin/env bash
# When the X server goes away under the running program, the program ends by
# itself with one line on stderr and a non-zero exit code: while it draws (the
# program's intro) and while it waits for a key (the probe).
source "$(dirname "$0")/lib.sh"

for program in "$VORLANDINE_BIN" "$VORLANDINE_BUILD/e2e_window_probe"; do
  e2e_start_xvfb
  e2e_start "$program"
  e2e_kill_xvfb
  code=$(e2e_wait_exit 10)
  [[ $code != 0 ]] || e2e_fail "$(basename "$program"): exit code 0 after the display was lost"
  [[ $(<"$PROGRAM_ERR") == "vorlandine: the display was lost" ]] ||
    e2e_fail "$(basename "$program"): stderr '$(<"$PROGRAM_ERR")', expected the one line 'vorlandine: the display was lost'"
done
