#!/usr/bin/env python3
"""Writes screen/glyphs_cp437.cpp: the IBM PC code page 437 8x8 glyph set.

The table is taken from the VGA BIOS image of Debian's seabios package
(apt-get install seabios). It is the 2,048-byte 8x8 font that starts 8 bytes
before glyph 1 (bytes 7E 81 A5 81 BD 99 81 7E), one byte per glyph row with
the leftmost pixel in bit 7.

Usage: tools/extract_glyphs.py [vgabios.bin] > screen/glyphs_cp437.cpp
"""
import sys

GLYPH_1 = bytes([0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E])


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/seabios/vgabios-stdvga.bin"
    image = open(path, "rb").read()
    at = image.find(GLYPH_1)
    if at < 8 or image.find(GLYPH_1, at + 1) != -1:
        sys.exit("extract_glyphs: glyph 1 not found exactly once in " + path)
    table = image[at - 8: at - 8 + 2048]
    if len(table) != 2048 or table[:8] != bytes(8):
        sys.exit("extract_glyphs: no 8x8 table at the expected place in " + path)
    out = sys.stdout
    out.write("// The IBM PC code page 437 8x8 glyph set: 256 glyphs of 8 rows, leftmost\n")
    out.write("// pixel in bit 7. Extracted from the VGA BIOS image of Debian's seabios\n")
    out.write("// package (usr/share/seabios/vgabios-stdvga.bin) by tools/extract_glyphs.py.\n")
    out.write("// Generated file: regenerate rather than edit.\n\n")
    out.write('#include "screen/glyphs.h"\n\n')
    out.write("const std::array<Glyph, 256> kCp437Glyphs = {{\n")
    for code in range(256):
        rows = ", ".join("0x%02X" % b for b in table[code * 8: code * 8 + 8])
        out.write("    {{%s}},  // %d\n" % (rows, code))
    out.write("}};\n")


if __name__ == "__main__":
    main()
