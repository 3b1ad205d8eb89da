#!/usr/bin/env bash
# The Windows program on a 200 % display (192 pixels per inch) under Wine:
# its client area is 2048x1200 and, after the intro, shows the home screen of
# the Linux program at 100 % with every pixel a 2x2 block of its colour (the
# picture enlarged by repeating pixels, never blended), at 5-6-5 precision.
# The display's setting lives in a Wine prefix of its own.
source "$(dirname "$0")/wine.sh"

# The first pixel of the start prompt (row 36, column 23) turns pink once the
# intro is over; the prompt is the last thing the home screen draws.
home_shown() { e2e_wait_pixel 176 280 0xFFFFC8C8 30; }

# Room for the 2048x1200 client area and Wine's window frame around it.
e2e_start_xvfb 2560x1600x24

e2e_start "$LINUX_PROGRAM"
home_shown
e2e_screenshot "$E2E_DIR/linux-home.png"
_e2e_stop "$PROGRAM_PID"

wine_use_prefix "$VORLANDINE_BUILD/wineprefix-dpi192"
# The setting is made once, when the prefix is new; Wine reads it at start.
if ! grep -qx '"LogPixels"=dword:000000c0' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >"$E2E_DIR/reg.out" 2>&1 ||
    e2e_fail "could not set 192 pixels per inch in $WINEPREFIX: $(cat "$E2E_DIR/reg.out")"
  wineserver -w
fi

E2E_SCALE=2
wine_start "$VORLANDINE_BIN"
home_shown
shot=$E2E_DIR/home-200.png
e2e_screenshot "$shot" # also checks the 2048x1200 client area
e2e_expect_same_picture "$shot" "$E2E_DIR/linux-home.png" 2 "the home screen at 200 % is not the Linux program's enlarged twice"
