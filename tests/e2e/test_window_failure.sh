#!/usr/bin/env bash
# Without a display to open the window on, the program says so in one line on
# stderr and ends with exit code 1, at once.
source "$(dirname "$0")/lib.sh"

# what | environment changes
cases=(
  "no DISPLAY|-u DISPLAY"
  "a DISPLAY with no X server behind it|DISPLAY=:65000"
)
for entry in "${cases[@]}"; do
  what=${entry%%|*}
  read -ra environment <<<"${entry#*|}"
  code=0
  timeout 20 env "${environment[@]}" "$VORLANDINE_BIN" >"$PROGRAM_OUT" 2>"$PROGRAM_ERR" </dev/null || code=$?
  [[ $code == 1 ]] || e2e_fail "$what: exit code $code, expected 1"
  [[ ! -s $PROGRAM_OUT ]] || e2e_fail "$what: unexpected output on stdout"
  [[ $(wc -l <"$PROGRAM_ERR") == 1 ]] || e2e_fail "$what: stderr is not one line"
  grep -Eq '^vorlandine: cannot open the window: .+$' "$PROGRAM_ERR" ||
    e2e_fail "$what: stderr '$(<"$PROGRAM_ERR")' does not give the reason"
done
