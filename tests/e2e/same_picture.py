#!/usr/bin/env python3
"""Compares two screenshots at the frame's 5-6-5 precision.

Usage: same_picture.py SHOWN.rgb EXPECTED.rgb WIDTH SCALE [--ignore X1,Y1,X2,Y2]...

Both files are raw 8-bit RGB. EXPECTED is WIDTH pixels a row; SHOWN is the
same picture at a whole SCALE, WIDTH x SCALE pixels a row, so that every
pixel of EXPECTED must stand in SHOWN as a SCALE x SCALE block of its own
colour: the picture enlarged by repeating pixels, never by blending them.
Each --ignore names a rectangle of EXPECTED's pixels, both corners included,
that may differ (what depends on a measurement); SHOWN's blocks of those
pixels are ignored with them.
Exits 0 when they match; otherwise prints how many pixels of EXPECTED are
not shown so, the first of them and the box around them all, and exits 1.
"""
import argparse
import sys

# What 5-6-5 keeps of each 8-bit channel.
MASKS = (0xF8, 0xFC, 0xF8)


def reduced(raw):
    """The picture with each channel cut to its 5-6-5 bits."""
    out = bytearray(raw)
    for channel, mask in enumerate(MASKS):
        table = bytes(value & mask for value in range(256))
        out[channel::3] = raw[channel::3].translate(table)
    return out


def blanked(picture, width, rectangle, scale):
    """Paints black the rectangle (frame pixels, corners included) of a
    picture shown at that scale, so that both pictures agree there."""
    x1, y1, x2, y2 = rectangle
    height = len(picture) // (width * scale * 3) // scale
    x1, x2 = max(x1, 0) * scale, (min(x2, width - 1) + 1) * scale
    y1, y2 = max(y1, 0) * scale, (min(y2, height - 1) + 1) * scale
    if x1 >= x2:
        return
    row_bytes = width * scale * 3
    for y in range(y1, y2):
        start = y * row_bytes
        picture[start + x1 * 3:start + x2 * 3] = bytes((x2 - x1) * 3)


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


def rectangle(text):
    corners = tuple(int(value) for value in text.split(","))
    if len(corners) != 4 or corners[0] > corners[2] or corners[1] > corners[3]:
        raise argparse.ArgumentTypeError(f"{text} is not X1,Y1,X2,Y2 with X1 <= X2 and Y1 <= Y2")
    return corners


def arguments():
    parser = argparse.ArgumentParser(description="Compares two screenshots at 5-6-5 precision.")
    parser.add_argument("shown")
    parser.add_argument("expected")
    parser.add_argument("width", type=int)
    parser.add_argument("scale", type=int)
    parser.add_argument("--ignore", type=rectangle, action="append", default=[], metavar="X1,Y1,X2,Y2")
    return parser.parse_args()


def main():
    args = arguments()
    with open(args.shown, "rb") as file:
        shown = reduced(file.read())
    with open(args.expected, "rb") as file:
        expected = reduced(file.read())
    width, scale = args.width, args.scale
    height = len(expected) // (width * 3)
    if len(expected) != width * height * 3 or len(shown) != len(expected) * scale * scale:
        sys.exit(f"the pictures are {len(shown)} and {len(expected)} bytes: not {width} pixels wide at scale {scale}")
    for ignored in args.ignore:
        blanked(expected, width, ignored, 1)
        blanked(shown, width, ignored, scale)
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
    xs, ys = [w[0] for w in wrong], [w[1] for w in wrong]
    print(f"{len(wrong)} pixels differ, within ({min(xs)}, {min(ys)})-({max(xs)}, {max(ys)}); "
          f"the first at ({x}, {y}): {hex565(got)} shown, {hex565(want)} expected")
    return 1


if __name__ == "__main__":
    sys.exit(main())
