#!/usr/bin/env bash
# The board's picture of a result is the window program's own results
# screen: the real program runs once under Xvfb with a Number_of_Processors
# text of its own; the index it shows is read off the screen and submitted,
# in a result with that text, to a vorlandine-server of the test's own on
# 127.0.0.1; the server's /results/ID/screen.png must then equal the
# window's screenshot, pixel for pixel at the frame's 5-6-5 precision.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"

[[ -n ${VORLANDINE_SERVER:-} && -x $VORLANDINE_SERVER ]] || e2e_skip "no vorlandine-server (VORLANDINE_SERVER)"
BOARD_LOGS=$E2E_DIR
source "$here/board_lib.sh"
e2e_at_exit board_stop_all

# Not this machine's count: a text the window shows as it is.
processors=3

e2e_start_xvfb
e2e_start_program NUMBER_OF_PROCESSORS=$processors
# The white description panel of the home screen: the start prompt waits.
e2e_wait_pixel 955 123 0xFFFFFFFF 30
e2e_key space
# The results panel, then a lit pixel of the command bar's white text, the
# last thing the run cycle draws (the results panel cleared it before).
e2e_wait_pixel 300 172 0xFFFF3200 180
e2e_wait_pixel 54 573 0xFFFFFFFF 30
shown=$E2E_DIR/window.png
e2e_screenshot "$shown"
convert "$shown" -depth 8 "rgb:$E2E_DIR/window.rgb" || e2e_fail "cannot read the screenshot $shown"
index=$(/usr/bin/python3 "$here/browser/screen_index.py" "$E2E_DIR/window.rgb" "$here/../../screen/glyphs_cp437.cpp") ||
  e2e_fail "the index on the screen: $index"
echo "the window shows index $index with Number_of_Processors \"$processors\""

board_start board --db "sqlite:$E2E_DIR/board.sqlite" ||
  e2e_fail "the server did not start: $(tail -n 5 "$BOARD_LOGS/board.log")"
/usr/bin/python3 "$here/browser/documents.py" "$here/fixtures/single_thread.json" --indexes "$index" \
  --processors "$processors" >"$E2E_DIR/result.json" || e2e_fail "cannot make the result document"
answer=$(curl -sS --max-time 10 -H 'Content-Type: application/json' --data-binary "@$E2E_DIR/result.json" \
  "$BOARD_URL/api/v1/results") || e2e_fail "the submission failed"
id=$(/usr/bin/python3 -c 'import json, sys; print(json.loads(sys.argv[1])["id"])' "$answer") ||
  e2e_fail "the server's answer has no id: $answer"
served=$E2E_DIR/served.png
status=$(curl -sS --max-time 10 -o "$served" -w '%{http_code}' "$BOARD_URL/results/$id/screen.png") ||
  e2e_fail "cannot fetch the picture"
[[ $status == 200 ]] || e2e_fail "/results/$id/screen.png answered $status"
e2e_expect_same_picture "$shown" "$served" 1 "the served picture against the window"
echo "/results/$id/screen.png equals the window's screen"

e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[[ $code == 0 ]] || e2e_fail "exit code $code after x, q; expected 0"
