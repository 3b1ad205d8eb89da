#!/usr/bin/env bash
# The ranking chart in the real window after a real timed run: row 0's bar
# is exactly as long as the index written at its end, and the reference rows
# stand in their ranked places. The numbers are read off the screen by
# matching glyph cells against the code page 437 digits.
source "$(dirname "$0")/lib.sh"

glyph_source=$(dirname "$0")/../../screen/glyphs_cp437.cpp
[[ -r $glyph_source ]] || e2e_fail "cannot read the glyph table $glyph_source"

e2e_start_xvfb
e2e_start_program

# The white description panel of the home screen: the start prompt waits.
e2e_wait_pixel 955 123 0xFFFFFFFF 30
e2e_key space

# A lit pixel of the "1" at the end of row 19, the last thing the chart draws.
e2e_wait_pixel 375 552 0xFFFF9682 120
shot=$E2E_DIR/chart.png
e2e_screenshot "$shot"
convert "$shot" -depth 8 "rgb:$E2E_DIR/chart.rgb" || e2e_fail "cannot read the screenshot $shot"

report=$(python3 - "$E2E_DIR/chart.rgb" "$glyph_source" 2>&1 <<'EOF'
import re
import sys

WIDTH, HEIGHT = 1024, 600
raw = open(sys.argv[1], "rb").read()
glyphs = {}
for line in open(sys.argv[2]):
    m = re.match(r"\s*\{\{(.*)\}\},\s*//\s*(\d+)", line)
    if m:
        glyphs[int(m.group(2))] = [int(v, 16) for v in m.group(1).split(",")]


def pixel(x, y):
    r, g, b = raw[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3]
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)


def p565(colour):
    return (((colour >> 16) & 255) >> 3) << 11 | (((colour >> 8) & 255) >> 2) << 5 | ((colour & 255) >> 3)


def read_number(x, y, colour):
    """The digits drawn in colour from (x, y) on, one 8-pixel cell each."""
    text = ""
    while x + 8 <= WIDTH:
        cell = [sum(0x80 >> dx for dx in range(8) if pixel(x + dx, y + dy) == p565(colour)) for dy in range(8)]
        if not any(cell):
            break
        digit = [d for d in "0123456789-" if glyphs[ord(d)] == cell]
        if not digit:
            sys.exit(f"the cell at ({x}, {y}) shows no digit: {cell}")
        text += digit[0]
        x += 8
    return int(text) if text else None


def bar_end(y, ramp):
    """The last pixel of the bar from x 367 on, checked on all nine lines."""
    end = 367
    while end + 1 < WIDTH and pixel(end + 1, y) == p565(ramp(0)):
        end += 1
    for k in range(9):
        line = [pixel(x, y + k) for x in range(367, end + 2)]
        if line[:-1] != [p565(ramp(k))] * (end - 366) or line[-1] != 0:
            sys.exit(f"bar line {k} at y {y + k} is not one colour from x 367 to {end} with black after it")
    return end


def rgb(r, g, b):
    return 0xFF000000 | r << 16 | g << 8 | b


rows = [  # row, its ramp, its value colour, the value it must show (None: the measured index)
    (0, lambda k: rgb(50, 165 - 10 * k, 255 - 20 * k), 0xFF28A5FF, None),
    (1, lambda k: rgb(255 - 20 * k, 0, 125 - k), 0xFFFF9682, 134),
    (18, lambda k: rgb(55 - k, 255 - 20 * k, 55 - k), 0xFFFFFFFF, 2),
    (19, lambda k: rgb(255 - 20 * k, 0, 125 - k), 0xFFFF9682, 1),
]
warning_lit = pixel(8 * 45 + 1, 248) == p565(rgb(200, 148, 230))  # a lit pixel of the warning's "I"
for row, ramp, value_colour, expected in rows:
    y = 248 + 16 * row
    if row == 0 and warning_lit:
        print("row 0: out of scale, the warning stands instead of the bar")
        continue
    end = bar_end(y, ramp)
    shown = read_number(end + 5, y, value_colour)
    if shown is None:
        sys.exit(f"row {row}: no value at x {end + 5}, y {y}")
    if end != 367 + shown:
        sys.exit(f"row {row}: the bar ends at x {end} but the value reads {shown}")
    if expected is not None and shown != expected:
        sys.exit(f"row {row}: shows {shown}, expected {expected}")
    print(f"row {row}: bar to x {end}, value {shown}")
EOF
) || e2e_fail "the chart in $shot: $report"
echo "$report"

e2e_key x q
code=$(e2e_wait_exit 15) || e2e_fail "the program did not end after x, q"
[ "$code" = 0 ] || e2e_fail "exit code $code after x, q; expected 0"
