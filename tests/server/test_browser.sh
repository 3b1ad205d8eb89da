#!/usr/bin/env bash
# The results board in a real browser: a vorlandine-server of its own on
# 127.0.0.1 with a fresh SQLite database takes a few results, then headless
# Chromium (Selenium, Debian's python3-selenium and chromium-driver) reads
# the board, a result and a comparison (tests/server/browser/board_test.py).
# Skips (77) where the server is not built or no browser is installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
skip() {
  echo "SKIP (test_browser): $*" >&2
  exit 77
}
[[ -n ${VORLANDINE_SERVER:-} && -x $VORLANDINE_SERVER ]] || skip "no vorlandine-server (VORLANDINE_SERVER)"
for program in /usr/bin/chromium /usr/bin/chromedriver /usr/bin/python3; do
  [[ -x $program ]] || skip "$program is not installed"
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || skip "python3-selenium is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/vorlandine-browser.XXXXXX")
BOARD_LOGS=$work
source "$here/board_lib.sh"
finish() {
  local status=$?
  board_stop_all
  if [[ $status -eq 0 ]]; then
    rm -rf "$work"
  else
    echo "kept $work (the server's log, chromedriver's log, the results)" >&2
  fi
}
trap finish EXIT

cli=${VORLANDINE_CLI:-}
if [[ -n $cli && ! -x $cli ]]; then
  echo "no vorlandine-cli at $cli: the comparison's verdict is not checked against it" >&2
  cli=
fi

board_start board --db "sqlite:$work/board.sqlite" --rate-limit 0
# A real result, as vorlandine-cli wrote it, is the template of the test's.
/usr/bin/python3 "$here/browser/board_test.py" "$BOARD_URL" "$here/fixtures/single_thread.json" "$work" "$cli"
