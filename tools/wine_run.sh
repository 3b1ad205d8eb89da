#!/usr/bin/env bash
# Runs a Windows program under Wine, as the tests of the Windows build do:
#   tools/wine_run.sh PROGRAM.exe [ARGUMENTS...]
# The Wine prefix is WINEPREFIX when set, otherwise build/windows/wineprefix
# beside this repository's build folders; it is made on first use (wineboot,
# a few seconds), under a lock so that tests started together make it once.
# Wine's own diagnostics are off unless WINEDEBUG is set. The program's exit
# code is Wine's.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No sound driver unless asked for: the beep is then 250 ms of silence, and
# Wine does not look for a sound server that a test machine lacks.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winealsa.drv,winepulse.drv,wineoss.drv=d}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      DISPLAY='' wineboot -i >/dev/null 2>&1 || true
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
