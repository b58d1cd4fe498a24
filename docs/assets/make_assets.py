#!/usr/bin/env python3
"""Makes the small assets the guide's chapters use (run once; the files are
kept beside it, and the test suite copies this folder into every example
game as assets/).

spark.png, spark.plist   a soft white dot and a particle effect that uses it
score.png, score.fnt     a bitmap font: digits, a colon, a space and SCORE
tiles.png, level.tmx     four 16 x 16 tiles and a 12 x 8 map of them
bar.png, bar_fill.png    a slider's track and its filled part
panel.png                a 24 x 24 box with a 6-point border, for nine slices
blip.wav, loop.wav       a short effect and a one-second music loop

Standard library only.
"""
import base64
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools"))
import asset_writers  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    asset_writers.write_png(os.path.join(HERE, name), width, height, pixel)


def write_text(name, text):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as out:
        out.write(text)


def spark():
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 8, y + 0.5 - 8) / 8
        return (255, 255, 255, int(255 * max(0.0, 1 - d) ** 2))
    write_png("spark.png", 16, 16, pixel)


# A 5 x 7 pixel font, one string of rows per glyph ('#' lit).
GLYPHS = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    ":": [".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}
SCALE = 3  # each font pixel is 3 x 3 image pixels
CELL_W, CELL_H = 6 * SCALE, 8 * SCALE  # a glyph and its spacing


def bitmap_font():
    order = list(GLYPHS)
    width, height = CELL_W * len(order), CELL_H

    def pixel(x, y):
        rows = GLYPHS[order[x // CELL_W]]
        gx, gy = (x % CELL_W) // SCALE, y // SCALE
        lit = gx < 5 and gy < 7 and rows[gy][gx] == "#"
        return (255, 255, 255, 255) if lit else (0, 0, 0, 0)
    write_png("score.png", width, height, pixel)

    lines = [
        'info face="Score" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 '
        'padding=0,0,0,0 spacing=0,0' % CELL_H,
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (CELL_H, 7 * SCALE, width, height),
        'page id=0 file="score.png"',
        "chars count=%d" % len(order),
    ]
    for i, glyph in enumerate(order):
        lines.append("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=0"
                     % (ord(glyph), i * CELL_W, CELL_W, CELL_H, CELL_W))
    write_text("score.fnt", "\n".join(lines) + "\n")


def tiles():
    colours = [(90, 160, 70), (130, 90, 50), (110, 110, 120), (70, 130, 220)]  # grass, dirt, stone, water

    def pixel(x, y):
        r, g, b = colours[x // 16]
        edge = x % 16 in (0, 15) or y in (0, 15)
        shade = 0.7 if edge else 1.0
        return (int(r * shade), int(g * shade), int(b * shade), 255)
    write_png("tiles.png", 64, 16, pixel)

    columns, rows = 12, 8
    gids = []
    for row in range(rows):  # row 0 is the top row
        for column in range(columns):
            if row < 4:
                gids.append(0)  # sky: no tile
            elif row == 4:
                gids.append(1)
            elif column in (5, 6) and row == 5:
                gids.append(4)
            else:
                gids.append(2 if row < 7 else 3)
    data = base64.b64encode(struct.pack("<%dI" % len(gids), *gids)).decode("ascii")
    write_text("level.tmx", f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="{columns}" height="{rows}" tilewidth="16" tileheight="16">
 <properties>
  <property name="title" value="Meadow"/>
 </properties>
 <tileset firstgid="1" name="ground" tilewidth="16" tileheight="16">
  <image source="tiles.png" width="64" height="16"/>
  <tile id="3">
   <properties>
    <property name="water" value="true"/>
   </properties>
  </tile>
 </tileset>
 <layer name="ground" width="{columns}" height="{rows}">
  <data encoding="base64">{data}</data>
 </layer>
 <objectgroup name="spawns">
  <object name="hero" x="32" y="48" width="16" height="16"/>
 </objectgroup>
</map>
""")


def widgets():
    write_png("bar.png", 200, 16, lambda x, y: (80, 80, 90, 255))
    write_png("bar_fill.png", 200, 16, lambda x, y: (90, 200, 110, 255))

    def panel(x, y):
        border = min(x, y, 23 - x, 23 - y) < 6
        return (40, 60, 110, 255) if border else (200, 210, 230, 255)
    write_png("panel.png", 24, 24, panel)


def write_wav(name, seconds, tone):
    asset_writers.write_wav(os.path.join(HERE, name), seconds, tone, 32767 * 0.4)


def sounds():
    write_wav("blip.wav", 0.08, lambda t: math.sin(2 * math.pi * 880 * t) * (1 - t / 0.08))
    notes = [262, 330, 392, 523]
    write_wav("loop.wav", 1.0, lambda t: math.sin(2 * math.pi * notes[int(t * 4) % 4] * t))


def main():
    spark()
    bitmap_font()
    tiles()
    widgets()
    sounds()


if __name__ == "__main__":
    main()
