#!/usr/bin/env python3
"""Compares two screenshots at the frame's 5-6-5 precision.

Usage: same_picture.py SHOWN.rgb EXPECTED.rgb WIDTH SCALE

Both files are raw 8-bit RGB. EXPECTED is WIDTH pixels a row; SHOWN is the
same picture at a whole SCALE, WIDTH x SCALE pixels a row, so that every
pixel of EXPECTED must stand in SHOWN as a SCALE x SCALE block of its own
colour: the picture enlarged by repeating pixels, never by blending them.
Exits 0 when they match; otherwise prints how many pixels of EXPECTED are
not shown so and the first of them, and exits 1.
"""
import sys

# What 5-6-5 keeps of each 8-bit channel.
MASKS = (0xF8, 0xFC, 0xF8)


def reduced(raw):
    """The picture with each channel cut to its 5-6-5 bits."""
    out = bytearray(raw)
    for channel, mask in enumerate(MASKS):
        table = bytes(value & mask for value in range(256))
        out[channel::3] = raw[channel::3].translate(table)
    return bytes(out)


def enlarged(picture, width, scale):
    """The picture with every pixel repeated into a scale x scale block."""
    row_bytes = width * 3
    rows = []
    for start in range(0, len(picture), row_bytes):
        row = picture[start:start + row_bytes]
        wide = b"".join(row[i:i + 3] * scale for i in range(0, row_bytes, 3))
        rows.append(wide * scale)
    return b"".join(rows)


def hex565(pixel):
    r, g, b = pixel
    return f"{(r >> 3) << 11 | (g >> 2) << 5 | (b >> 3):04X}"


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: same_picture.py SHOWN.rgb EXPECTED.rgb WIDTH SCALE")
    with open(sys.argv[1], "rb") as file:
        shown = reduced(file.read())
    with open(sys.argv[2], "rb") as file:
        expected = reduced(file.read())
    width, scale = int(sys.argv[3]), int(sys.argv[4])
    height = len(expected) // (width * 3)
    if len(expected) != width * height * 3 or len(shown) != len(expected) * scale * scale:
        sys.exit(f"the pictures are {len(shown)} and {len(expected)} bytes: not {width} pixels wide at scale {scale}")
    if enlarged(expected, width, scale) == shown:
        return 0
    wide = width * scale
    wrong = []
    for y in range(height):
        for x in range(width):
            want = expected[(y * width + x) * 3:(y * width + x) * 3 + 3]
            for dy in range(scale):
                start = ((y * scale + dy) * wide + x * scale) * 3
                if shown[start:start + 3 * scale] != want * scale:
                    got = next(shown[i:i + 3] for i in range(start, start + 3 * scale, 3) if shown[i:i + 3] != want)
                    wrong.append((x, y, got, want))
                    break
    x, y, got, want = wrong[0]
    print(f"{len(wrong)} pixels differ; the first at ({x}, {y}): {hex565(got)} shown, {hex565(want)} expected")
    return 1


if __name__ == "__main__":
    sys.exit(main())
