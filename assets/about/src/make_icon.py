#!/usr/bin/env python3
"""Writes the About box's icon, about.ico: one 32 x 32 image of 256 colours
(8 bits a pixel) with a transparency mask.

The picture is a round seal: a gold rim with a notched edge, a dark blue disc
inside it, and a gold five-pointed star in the middle. Each pixel is sampled
16 times, so the edges are smooth; the colours that come out are then gathered
into the 256-entry palette. Only the standard library is used:

    python3 make_icon.py [output.ico] [--preview preview.ppm]
"""

import math
import struct
import sys
from pathlib import Path

SIZE = 32
SUB = 4  # samples a pixel, across and down
CX = CY = SIZE / 2

RIM_OUTER = 15.4   # the notched edge reaches this far at its teeth...
NOTCH_DEPTH = 0.9  # ...and this much less between them
NOTCHES = 24
RIM_INNER = 11.6   # where the blue disc begins
STAR_OUTER = 8.2
STAR_INNER = 3.4

GOLD_LIGHT = (0xFF, 0xE8, 0x8A)
GOLD = (0xE8, 0xB4, 0x2A)
GOLD_DARK = (0x9A, 0x6A, 0x10)
EDGE = (0x6A, 0x46, 0x08)
BLUE_LIGHT = (0x2A, 0x44, 0xA8)
BLUE_DARK = (0x0C, 0x16, 0x52)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def star_contains(x, y):
    """Whether the point lies inside the star (one point straight up)."""
    pts = []
    for k in range(10):
        r = STAR_OUTER if k % 2 == 0 else STAR_INNER
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((CX + r * math.cos(a), CY + 0.4 + r * math.sin(a)))
    inside = False
    for i, (x1, y1) in enumerate(pts):
        x2, y2 = pts[(i + 1) % len(pts)]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def sample(x, y):
    """The colour at a point, or None outside the seal."""
    dx, dy = x - CX, y - CY
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    # Light falls from the top left: 0 there, 1 at the bottom right.
    lit = 0.5 + 0.5 * (dx + dy) / (math.sqrt(2) * RIM_OUTER)
    edge = RIM_OUTER - NOTCH_DEPTH * (0.5 - 0.5 * math.cos(angle * NOTCHES))
    if r > edge:
        return None
    if r > edge - 0.9:
        return EDGE
    if r > RIM_INNER + 0.8:
        # The rim is raised: lit on the top left, shaded on the bottom right.
        return mix(GOLD_LIGHT, GOLD_DARK, lit * 1.1 - 0.05)
    if r > RIM_INNER:
        return mix(GOLD_DARK, EDGE, 0.5)
    if star_contains(x, y):
        return mix(GOLD_LIGHT, GOLD, lit * 1.3 - 0.2)
    # The disc is sunk into the rim: darker towards its top left edge.
    return mix(BLUE_LIGHT, BLUE_DARK, 0.35 + 0.5 * (1 - lit) * (r / RIM_INNER) + 0.3 * (r / RIM_INNER) ** 3)


def render():
    """Returns rows of (r, g, b) or None for transparent pixels."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            total = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    c = sample(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    if c is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += c[i]
            if covered * 2 < SUB * SUB:
                row.append(None)
            else:
                row.append(tuple(int(round(v / covered)) for v in total))
        rows.append(row)
    return rows


def palette_for(rows):
    """Gathers the colours into at most 256, coarsening them until they fit.
    Returns the palette and the rows as palette indices (None: transparent)."""
    step = 1
    while True:
        def q(c):
            return tuple(min(255, (v // step) * step + step // 2) for v in c)
        colours = sorted({q(c) for row in rows for c in row if c is not None})
        if len(colours) <= 256:
            break
        step *= 2
    index = {c: i for i, c in enumerate(colours)}
    pixels = [[None if c is None else index[q(c)] for c in row] for row in rows]
    return colours, pixels


def ico_bytes(palette, pixels):
    xor = bytearray()
    for row in reversed(pixels):  # rows bottom-up, one byte a pixel
        xor += bytes(0 if p is None else p for p in row)
    mask = bytearray()
    for row in reversed(pixels):  # 1 = transparent
        bits = 0
        for p in row:
            bits = (bits << 1) | (1 if p is None else 0)
        mask += bits.to_bytes(SIZE // 8, "big")
    full = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in full)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0,
                         len(xor) + len(mask), 0, 0, 256, 0)
    image = header + pal + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    # A colour count of 0 in the directory stands for 256 or more.
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def ppm_bytes(palette, pixels, scale=8, backdrop=(0xD4, 0xD0, 0xC8)):
    out = bytearray(f"P6 {SIZE * scale} {SIZE * scale} 255\n".encode())
    for row in pixels:
        line = bytearray()
        for p in row:
            line += bytes(backdrop if p is None else palette[p]) * scale
        out += bytes(line) * scale
    return bytes(out)


def main(argv):
    out = Path(__file__).resolve().parent.parent / "about.ico"
    preview = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--preview":
            preview = Path(args.pop(0))
        else:
            out = Path(a)
    palette, pixels = palette_for(render())
    out.write_bytes(ico_bytes(palette, pixels))
    if preview:
        preview.write_bytes(ppm_bytes(palette, pixels))


if __name__ == "__main__":
    main(sys.argv[1:])
