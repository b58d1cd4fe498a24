#!/usr/bin/env python3
"""Draws the demo game's images (run once; the PNGs are kept beside it).

images/kites.png   a 128 x 32 sheet of four 32 x 32 kites, one colour each
                   (the frames are named in images/kites.plist)
images/ring.png    a 48 x 48 white ring, the sprite that follows the touch

Standard library only: pixels are computed here and written as 8-bit RGBA
PNGs with zlib and struct.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../tools"))
from asset_writers import write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
KITE_COLOURS = [(235, 64, 52), (60, 200, 90), (70, 120, 240), (245, 205, 50)]


def kite_pixel(x, y, colour):
    """A kite (diamond) in a 32 x 32 cell: lit upper half, darker edge."""
    dx, dy = abs(x + 0.5 - 16), y + 0.5 - 13  # widest 13 px from the top
    reach = dx / 12 + (dy / 17 if dy > 0 else -dy / 12)
    if reach > 1:
        return (0, 0, 0, 0)
    shade = 0.6 if reach > 0.85 else (1.0 if dy < 0 else 0.8)
    r, g, b = (min(255, int(c * shade)) for c in colour)
    return (r, g, b, 255)


def ring_pixel(x, y):
    distance = math.hypot(x + 0.5 - 24, y + 0.5 - 24)
    coverage = max(0.0, 1.0 - abs(distance - 19) / 3)
    return (255, 255, 255, int(255 * min(1.0, coverage * 1.5)))


def main():
    images = os.path.join(HERE, "images")
    os.makedirs(images, exist_ok=True)
    write_png(os.path.join(images, "kites.png"), 128, 32,
              lambda x, y: kite_pixel(x % 32, y, KITE_COLOURS[x // 32]))
    write_png(os.path.join(images, "ring.png"), 48, 48, ring_pixel)


if __name__ == "__main__":
    main()
