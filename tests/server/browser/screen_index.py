"""Reads the index that the window program's results panel shows, off a
screenshot, by matching its white glyph cells against the code page 437
digits.

  screen_index.py SCREENSHOT.rgb GLYPHS.cpp

SCREENSHOT.rgb is the raw 8-bit RGB of the 1024 x 600 window; GLYPHS.cpp is
the program's glyph table (screen/glyphs_cp437.cpp). Prints the index
("VORLANdine index: N > REAL (MonoThread)"), or exits 1 saying what it saw.
"""

import re
import sys

WIDTH = 1024
WHITE = 0xFFFF
# The panel's index text is drawn in white from (485 + 2, 180 - 2), over
# its black shadow (views/panels.cpp).
INDEX_AT = (487, 178)


def glyph_table(source):
    glyphs = {}
    for line in open(source):
        match = re.match(r"\s*\{\{(.*)\}\},\s*//\s*(\d+)", line)
        if match:
            glyphs[int(match.group(2))] = [int(value, 16) for value in match.group(1).split(",")]
    return glyphs


def main():
    raw = open(sys.argv[1], "rb").read()
    glyphs = glyph_table(sys.argv[2])

    def pixel(x, y):
        r, g, b = raw[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3]
        return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)

    text, (x, y) = "", INDEX_AT
    while x + 8 <= WIDTH:
        cell = [sum(0x80 >> dx for dx in range(8) if pixel(x + dx, y + dy) == WHITE) for dy in range(8)]
        digits = [d for d in "0123456789-" if glyphs[ord(d)] == cell]
        if not digits:
            break
        text += digits[0]
        x += 8
    if not text or text == "-":
        sys.exit(f"no index at {INDEX_AT} (the first cell reads {cell})")
    print(int(text))


if __name__ == "__main__":
    main()
