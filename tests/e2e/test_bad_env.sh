#!/usr/bin/env bash
# Hostile values of Number_of_Processors in the real window: each run goes
# from the start prompt through the real timed run to the results, whose
# theoretical index text must show the value byte for byte, cut off at the
# right edge of the screen, with the index the numeric rules give; then x, q
# end the program with 0. The largest value is the longest one string that
# execve passes on (128 KiB with the variable's name); the unit tests take a
# full megabyte on the headless screen.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C

# The program finds the variable whatever the case of its name: drop every
# spelling that this environment may already hold.
for name in $(compgen -e); do
  [[ ${name,,} == number_of_processors ]] && unset "$name"
done

every_byte_but_zero() {
  local i escapes=
  for ((i = 1; i <= 255; i++)); do escapes+=$(printf '\\%03o' "$i"); done
  printf "$escapes"
}

# The longest value: MAX_ARG_STRLEN (131072) less "Number_of_Processors="
# and the string's terminating zero.
longest_value() {
  local value=
  while ((${#value} < 131050)); do value+="VORLANdine 500+ "; done
  printf '%s' "${value:0:131050}"
}

# check_count WHAT THEORETICAL_INDEX: runs the program with the count in
# $E2E_DIR/count and checks its results panel.
check_count() {
  local what=$1 theoretical=$2 value shot
  value=$(<"$E2E_DIR/count")
  e2e_start_program "Number_of_Processors=$value"
  # The white description panel of the home screen: the start prompt waits.
  e2e_wait_pixel 955 123 0xFFFFFFFF 30
  e2e_key space
  # The command bar's blue band is drawn last, after the results and chart.
  e2e_wait_pixel 30 570 0xFF3232C8 120
  shot=$E2E_DIR/$what.png
  e2e_screenshot "$shot"
  convert "$shot" -depth 8 "rgb:$shot.rgb" || e2e_fail "cannot read $shot"
  difference=$("$VORLANDINE_BUILD/e2e_results_text_check" "$shot.rgb" "$E2E_DIR/count" "$theoretical") ||
    e2e_fail "$what: the theoretical index text differs: $difference (see $shot)"
  e2e_key x q
  code=$(e2e_wait_exit 15) || e2e_fail "$what: the program did not end after x, q"
  [[ $code == 0 ]] || e2e_fail "$what: exit code $code after x, q; expected 0"
}

e2e_start_xvfb

# Command substitution would drop a trailing line feed; none of these ends
# with one (the bytes end with 0xFF).
every_byte_but_zero >"$E2E_DIR/count"
check_count every-byte 0

longest_value >"$E2E_DIR/count"
check_count longest-value 0

# Far beyond any index, however the 160-bit number is read.
printf '%s' '&H123456789ABCDEF0123456789ABCDEF012345678' >"$E2E_DIR/count"
check_count hex-40-digits -2147483648
