#!/usr/bin/env python3
"""Writes the program icon, suspectra.ico: one 32 x 32 image in the standard
16-colour palette (4 bits a pixel) with a transparency mask.

The picture is a five-sided shield with a red border and a yellow, dithered
face that carries a red question mark. Only the standard library is used, so
the icon can be remade anywhere:

    python3 make_icon.py [output.ico] [--preview preview.ppm]
"""

import struct
import sys
from pathlib import Path

SIZE = 32

# The standard 16-colour palette, in its usual order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, OLIVE, RED, YELLOW, WHITE = 0, 1, 3, 9, 11, 15

# The shield's outline, corners in pixel coordinates: a flat top, straight sides
# and two slopes meeting in a point at the bottom.
SHIELD = [(1.0, 1.0), (31.0, 1.0), (31.0, 17.5), (16.0, 31.0), (1.0, 17.5)]

# The question mark, one character a pixel: '#' the mark itself.
QUESTION = """
....######....
..##########..
.####....####.
.###......###.
.###......###.
..........###.
.........####.
........####..
.......####...
......####....
......###.....
......###.....
..............
......###.....
......###.....
......###.....
""".strip().splitlines()
QUESTION_LEFT, QUESTION_TOP = 9, 6

# Ordered dithering threshold (4 x 4 Bayer matrix), scaled to 0..1.
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def inside(poly, x, y):
    """Whether the point lies inside the polygon (even-odd rule)."""
    result = False
    for i, (x1, y1) in enumerate(poly):
        x2, y2 = poly[(i + 1) % len(poly)]
        if (y1 > y) != (y2 > y):
            if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
    return result


def edge_distance(poly, x, y):
    """Distance from the point to the nearest edge of the polygon."""
    best = float("inf")
    for i, (x1, y1) in enumerate(poly):
        x2, y2 = poly[(i + 1) % len(poly)]
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        px, py = x1 + t * dx, y1 + t * dy
        best = min(best, ((x - px) ** 2 + (y - py) ** 2) ** 0.5)
    return best


def face_colour(x, y):
    """The face: yellow, lit from the top left. Lighter and darker tones are
    mixed in by ordered dithering, as a 16-colour display would show a gradient."""
    light = ((x + y) / (2 * SIZE))  # 0 at the top left, 1 at the bottom right
    threshold = (BAYER[y % 4][x % 4] + 0.5) / 16
    if light < 0.45:
        # Towards white: strongest at the very corner.
        return WHITE if threshold < (0.45 - light) * 1.1 else YELLOW
    if light > 0.55:
        # Towards olive in the lower right.
        return OLIVE if threshold < (light - 0.55) * 1.5 else YELLOW
    return YELLOW


def question_mask():
    marks = set()
    for row, line in enumerate(QUESTION):
        for col, ch in enumerate(line):
            if ch == "#":
                marks.add((QUESTION_LEFT + col, QUESTION_TOP + row))
    return marks


def draw():
    """Returns rows of palette indices (None where the icon is transparent)."""
    marks = question_mask()
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cx, cy = x + 0.5, y + 0.5
            if not inside(SHIELD, cx, cy):
                row.append(None)
                continue
            d = edge_distance(SHIELD, cx, cy)
            if d < 1.0:
                row.append(MAROON)  # a dark rim keeps the shape on any background
            elif d < 3.2:
                row.append(RED)
            elif (x, y) in marks:
                row.append(RED)
            elif (x - 1, y - 1) in marks:
                row.append(MAROON)  # the mark's shadow, down and to the right
            else:
                row.append(face_colour(x, y))
        pixels.append(row)
    return pixels


def ico_bytes(pixels):
    # Colour image, 4 bits a pixel, rows bottom-up.
    xor = bytearray()
    for row in reversed(pixels):
        values = [BLACK if p is None else p for p in row]
        for i in range(0, SIZE, 2):
            xor.append((values[i] << 4) | values[i + 1])
    # Transparency mask, 1 bit a pixel (1 = transparent), rows bottom-up.
    mask = bytearray()
    for row in reversed(pixels):
        bits = 0
        for p in row:
            bits = (bits << 1) | (1 if p is None else 0)
        mask += bits.to_bytes(SIZE // 8, "big")
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def ppm_bytes(pixels, scale=8, backdrop=(0x3A, 0x6E, 0xA5)):
    out = bytearray(f"P6 {SIZE * scale} {SIZE * scale} 255\n".encode())
    for row in pixels:
        line = bytearray()
        for p in row:
            line += bytes(backdrop if p is None else PALETTE[p]) * scale
        out += bytes(line) * scale
    return bytes(out)


def main(argv):
    out = Path(__file__).resolve().parent.parent / "suspectra.ico"
    preview = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--preview":
            preview = Path(args.pop(0))
        else:
            out = Path(a)
    pixels = draw()
    out.write_bytes(ico_bytes(pixels))
    if preview:
        preview.write_bytes(ppm_bytes(pixels))


if __name__ == "__main__":
    main(sys.argv[1:])
