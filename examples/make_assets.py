#!/usr/bin/env python3
"""Draws the example games' images and sounds (run once; the files are kept
in each game's folder). Standard library only: shapes are painted into RGBA
buffers with 3 x 3 supersampling and written as PNG with zlib and struct;
sounds are synthesised into 16-bit mono WAV files.

    python3 examples/make_assets.py

The platformer's tile map (maps/level.tmx) is written here too, from the
level drawn as text in LEVEL below, and so is the armature character's
export file (anims/hero.json) from the poses in MOVEMENTS; the UI layout of
the layout example is written by hand.
"""
import base64
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../tools"))
from asset_writers import write_png, write_wav  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 3


class Canvas:
    """An RGBA image, y = 0 the top row; paint() blends a shape over it."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def paint(self, inside, colour, box=None):
        """inside(x, y) -> bool for a point in pixel units; colour is
        (r, g, b[, a]) in 0-255, or a function of (x, y) giving one."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                            hits += 1
                if hits:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, c, hits / SAMPLES ** 2)

    def blend(self, x, y, colour, coverage):
        r, g, b = colour[:3]
        a = (colour[3] if len(colour) > 3 else 255) / 255 * coverage
        p = self.pixels[y * self.width + x]
        out = a + p[3] * (1 - a)
        if out > 0:
            for i, c in enumerate((r, g, b)):
                p[i] = (c * a + p[i] * p[3] * (1 - a)) / out
        p[3] = out

    def save(self, path):
        def pixel(x, y):
            p = self.pixels[y * self.width + x]
            return (round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255))

        write_png(path, self.width, self.height, pixel)


# Shapes: functions of a point.
def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        dx = max(x0 + radius - x, 0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0, y - (y1 - radius))
        return x0 <= x <= x1 and y0 <= y <= y1 and dx * dx + dy * dy <= radius * radius
    return inside


def polygon(points):
    """A convex polygon, points in clockwise order on screen (y down)."""
    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
                return False
        return True
    return inside


def ring(cx, cy, outer, inner):
    return lambda x, y: inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= outer ** 2


def vertical(top, bottom, y0, y1):
    """A colour function: top colour at y0 fading to bottom at y1."""
    def colour(x, y):
        t = min(1, max(0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


def save_wav(path, seconds, tone):
    """tone(t) -> a sample in -1..1 at t seconds."""
    write_wav(path, seconds, tone, 20000)


def chirp(start, end, seconds, decay):
    """A sine sweeping from start to end Hz that dies away."""
    def tone(t):
        frequency = start + (end - start) * t / seconds
        return math.sin(2 * math.pi * frequency * t) * math.exp(-decay * t)
    return tone


def noise_burst(seconds, decay, seed=7):
    state = [seed]

    def tone(t):
        state[0] = (state[0] * 1103515245 + 12345) % 2 ** 31
        return (state[0] / 2 ** 30 - 1) * math.exp(-decay * t)
    return tone


# ------------------------------------------------------------------- arcade

def arcade(folder):
    balloon = Canvas(48, 64)
    # White, so the game tints each balloon with setColor.
    balloon.paint(ellipse(24, 24, 21, 23), vertical((255, 255, 255), (200, 200, 200), 0, 48))
    balloon.paint(polygon([(20, 47), (28, 47), (26, 51), (22, 51)]), (200, 200, 200))
    balloon.paint(lambda x, y: abs(x - 24 - 2 * math.sin(y / 3)) < 0.7 and y > 51, (230, 230, 230))
    balloon.paint(ellipse(16, 14, 5, 7), (255, 255, 255, 170))
    balloon.save(os.path.join(folder, "images/balloon.png"))
    spark = Canvas(16, 16)
    for radius, alpha in ((8, 60), (6, 110), (4, 200), (2, 255)):
        spark.paint(ellipse(8, 8, radius, radius), (255, 255, 255, alpha))
    spark.save(os.path.join(folder, "images/spark.png"))
    save_wav(os.path.join(folder, "sounds/pop.wav"), 0.15, noise_burst(0.15, 30))
    save_wav(os.path.join(folder, "sounds/miss.wav"), 0.3, chirp(440, 180, 0.3, 8))


# --------------------------------------------------------------- platformer

# The platformer's level, one character a 32 x 32 tile, top row first:
# '#' grass on earth, '=' earth, 'B' brick, '^' spikes, 'o' a coin, 'S' where
# the hero starts, 'F' the goal.
LEVEL = [
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                                                            ",
    "                             o o                            ",
    "                            BBBBB                        F  ",
    "                     o o                o             ##### ",
    "                    BBBB               BBB           #======",
    "                                             o o    #=======",
    "   S      o                                        #========",
    "                     o         o          o        =========",
    "#################  #######  ########   ######^^^############",
    "=================  =======  ========   =====================",
    "=================  =======  ========   =====================",
    "=================  =======  ========   =====================",
]
TILE_GIDS = {"#": 1, "=": 2, "B": 3, "^": 4}


def write_level(path):
    """An orthogonal TMX map: one tile layer "ground" (base64 GIDs, little
    endian) and an object group "things" with the start, the goal and the
    coins (x, y in map pixels from the top left, as the TMX format has them)."""
    width, height, tile = len(LEVEL[0]), len(LEVEL), 32
    gids = bytearray()
    objects = []
    for row, line in enumerate(LEVEL):
        assert len(line) == width, "level row %d is %d tiles wide" % (row, len(line))
        for col, cell in enumerate(line):
            gids += struct.pack("<I", TILE_GIDS.get(cell, 0))
            kind = {"o": "coin", "S": "start", "F": "goal"}.get(cell)
            if kind:
                objects.append('  <object name="%s" type="%s" x="%d" y="%d" width="%d" height="%d"/>'
                               % (kind, kind, col * tile, row * tile, tile, tile))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write("""<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by examples/make_assets.py from its LEVEL text. -->
<map version="1.0" orientation="orthogonal" width="%d" height="%d" tilewidth="%d" tileheight="%d">
 <tileset firstgid="1" name="tiles" tilewidth="%d" tileheight="%d"><image source="tiles.png" width="128" height="32"/></tileset>
 <layer name="ground" width="%d" height="%d"><data encoding="base64">%s</data></layer>
 <objectgroup name="things">
%s
 </objectgroup>
</map>
""" % (width, height, tile, tile, tile, tile, width, height, base64.b64encode(bytes(gids)).decode(), "\n".join(objects)))


def platformer(folder):
    tiles = Canvas(128, 32)
    # 1: grass on earth, 2: earth, 3: brick, 4: spikes.
    tiles.paint(lambda x, y: True, (139, 94, 60), (0, 0, 64, 32))
    tiles.paint(lambda x, y: y < 8 + 2 * math.sin(x), (80, 180, 70), (0, 0, 32, 12))
    for cx, cy in ((10, 20), (22, 26), (44, 12), (54, 24), (38, 28)):
        tiles.paint(ellipse(cx, cy, 2.5, 2), (110, 72, 45))
    tiles.paint(lambda x, y: True, (170, 70, 50), (64, 0, 96, 32))
    for row in range(4):
        y = row * 8
        tiles.paint(lambda x, y: True, (120, 45, 35), (64, y + 7, 96, y + 8))
        shift = 8 if row % 2 else 0
        for col in range(3):
            x = 64 + shift + col * 16
            tiles.paint(lambda x, y: True, (120, 45, 35), (x, y, x + 1, y + 7))
    for i in range(4):
        tiles.paint(polygon([(96 + i * 8, 32), (100 + i * 8, 14), (104 + i * 8, 32)]), (200, 200, 210))
    tiles.save(os.path.join(folder, "maps/tiles.png"))
    write_level(os.path.join(folder, "maps/level.tmx"))

    hero = Canvas(24, 32)
    hero.paint(rounded_rect(3, 10, 21, 28, 4), (60, 110, 230))
    hero.paint(ellipse(12, 9, 8, 8), (250, 210, 170))
    hero.paint(ellipse(15, 8, 1.5, 2), (30, 30, 40))
    hero.paint(rounded_rect(4, 27, 10, 32, 2), (50, 50, 60))
    hero.paint(rounded_rect(14, 27, 20, 32, 2), (50, 50, 60))
    hero.paint(rounded_rect(4, 1, 20, 5, 2), (220, 60, 50))
    hero.save(os.path.join(folder, "images/hero.png"))

    coin = Canvas(16, 16)
    coin.paint(ellipse(8, 8, 7, 7), (240, 190, 40))
    coin.paint(ellipse(8, 8, 4.5, 4.5), (255, 225, 90))
    coin.save(os.path.join(folder, "images/coin.png"))

    for name, arrow in (("left", [(44, 18), (44, 46), (20, 32)]), ("right", [(20, 18), (44, 32), (20, 46)]),
                        ("jump", [(32, 18), (46, 42), (18, 42)])):
        button = Canvas(64, 64)
        button.paint(ellipse(32, 32, 30, 30), (255, 255, 255, 90))
        button.paint(ring(32, 32, 30, 27), (255, 255, 255, 200))
        button.paint(polygon(arrow), (255, 255, 255, 230))
        button.save(os.path.join(folder, "images/button_%s.png" % name))
    save_wav(os.path.join(folder, "sounds/coin.wav"), 0.2, chirp(900, 1500, 0.2, 12))
    save_wav(os.path.join(folder, "sounds/jump.wav"), 0.2, chirp(250, 600, 0.2, 10))


# ---------------------------------------------------------------- inventory

def widget_images(folder):
    """The controls both widget screens draw with (white, tinted in the game)."""
    panel = Canvas(32, 32)
    panel.paint(rounded_rect(0, 0, 32, 32, 8), (255, 255, 255))
    panel.save(os.path.join(folder, "images/panel.png"))
    button = Canvas(32, 32)
    button.paint(rounded_rect(0, 0, 32, 32, 10), vertical((255, 255, 255), (200, 200, 200), 0, 32))
    button.save(os.path.join(folder, "images/button.png"))
    pressed = Canvas(32, 32)
    pressed.paint(rounded_rect(0, 0, 32, 32, 10), vertical((170, 170, 170), (220, 220, 220), 0, 32))
    pressed.save(os.path.join(folder, "images/button_pressed.png"))
    bar = Canvas(200, 16)
    bar.paint(rounded_rect(0, 0, 200, 16, 8), (255, 255, 255))
    bar.save(os.path.join(folder, "images/bar.png"))
    track = Canvas(200, 16)
    track.paint(rounded_rect(0, 2, 200, 14, 6), (80, 80, 95))
    track.save(os.path.join(folder, "images/track.png"))
    ball = Canvas(28, 28)
    ball.paint(ellipse(14, 14, 13, 13), (250, 250, 250))
    ball.paint(ring(14, 14, 13, 11), (120, 120, 140))
    ball.save(os.path.join(folder, "images/knob.png"))


def inventory(folder):
    widget_images(folder)
    box = Canvas(32, 32)
    box.paint(rounded_rect(1, 1, 31, 31, 6), (240, 240, 245))
    box.paint(rounded_rect(4, 4, 28, 28, 4), (70, 70, 85))
    box.save(os.path.join(folder, "images/check_box.png"))
    tick = Canvas(32, 32)
    tick.paint(lambda x, y: abs((y - 17) - (x - 8)) < 2.5 and 8 <= x <= 14, (90, 220, 120))
    tick.paint(lambda x, y: abs((y - 23) + (x - 14)) < 2.5 and 13 <= x <= 25, (90, 220, 120))
    tick.save(os.path.join(folder, "images/check_tick.png"))
    icons = {
        "sword": lambda c: (c.paint(polygon([(30, 6), (42, 6), (42, 18), (16, 44), (4, 32)]), (210, 215, 225)),
                            c.paint(polygon([(8, 30), (18, 40), (14, 44), (4, 34)]), (150, 100, 50)),
                            c.paint(polygon([(4, 38), (10, 44), (6, 46), (2, 42)]), (220, 180, 60))),
        "shield": lambda c: (c.paint(polygon([(8, 6), (40, 6), (40, 24), (24, 44), (8, 24)]), (70, 110, 200)),
                             c.paint(polygon([(20, 12), (28, 12), (28, 32), (24, 36), (20, 32)]), (230, 200, 80))),
        "potion": lambda c: (c.paint(ellipse(24, 30, 14, 14), (200, 50, 80)),
                             c.paint(rounded_rect(19, 6, 29, 20, 2), (200, 220, 230)),
                             c.paint(rounded_rect(18, 3, 30, 8, 2), (140, 90, 50)),
                             c.paint(ellipse(19, 25, 4, 5), (255, 160, 180))),
        "gem": lambda c: (c.paint(polygon([(14, 10), (34, 10), (42, 20), (24, 42), (6, 20)]), (60, 210, 190)),
                          c.paint(polygon([(14, 10), (24, 10), (20, 20), (6, 20)]), (170, 250, 240))),
        "key": lambda c: (c.paint(ring(14, 24, 10, 5), (230, 190, 60)),
                          c.paint(rounded_rect(22, 22, 44, 27, 1), (230, 190, 60)),
                          c.paint(rounded_rect(34, 27, 38, 34, 1), (230, 190, 60)),
                          c.paint(rounded_rect(40, 27, 44, 32, 1), (230, 190, 60))),
        "boots": lambda c: (c.paint(rounded_rect(10, 6, 24, 36, 3), (130, 80, 40)),
                            c.paint(rounded_rect(10, 28, 40, 40, 5), (130, 80, 40)),
                            c.paint(rounded_rect(10, 37, 40, 42, 2), (60, 40, 25))),
    }
    for name, draw in icons.items():
        icon = Canvas(48, 48)
        draw(icon)
        icon.save(os.path.join(folder, "images/%s.png" % name))
    save_wav(os.path.join(folder, "sounds/click.wav"), 0.08, chirp(1200, 800, 0.08, 40))


# ----------------------------------------------------------------- armature

PARTS = {  # name: (width, height, drawing)
    "head": (40, 40, lambda c: (c.paint(ellipse(20, 20, 18, 18), (250, 210, 170)),
                                c.paint(ellipse(26, 17, 2.5, 3.5), (30, 30, 40)),
                                c.paint(lambda x, y: 29 <= y <= 31 and 20 <= x <= 32, (180, 80, 70)),
                                c.paint(lambda x, y: y < 12 or (y < 18 and x < 10), (90, 60, 40)))),
    "torso": (36, 56, lambda c: (c.paint(rounded_rect(0, 0, 36, 56, 10), (230, 90, 60)),
                                 c.paint(rounded_rect(0, 44, 36, 56, 4), (60, 60, 80)))),
    "arm": (14, 40, lambda c: (c.paint(rounded_rect(0, 0, 14, 34, 6), (230, 90, 60)),
                               c.paint(ellipse(7, 34, 6, 6), (250, 210, 170)))),
    "leg": (16, 48, lambda c: (c.paint(rounded_rect(0, 0, 16, 42, 6), (60, 60, 80)),
                               c.paint(rounded_rect(0, 38, 16, 48, 4), (40, 30, 30)))),
}


# The hero's bones: name, parent, position relative to the parent (points,
# y up), z order, the part it shows and that part's pivot (0-1 of its size
# from its bottom left).
BONES = [
    ("body", "", (0, 70), 0, "torso", (0.5, 0.5)),
    ("legL", "body", (-9, -24), -2, "leg", (0.5, 0.92)),
    ("legR", "body", (9, -24), -1, "leg", (0.5, 0.92)),
    ("armL", "body", (-16, 22), -3, "arm", (0.5, 0.9)),
    ("head", "body", (0, 28), 1, "head", (0.45, 0.1)),
    ("armR", "body", (16, 22), 2, "arm", (0.5, 0.9)),
]

# Movements: name, duration in frames, and per bone the key frames as
# (frame, x, y, rotation in radians) relative to the bind pose. A bone a
# movement leaves out keeps its bind pose (the file gets a still track for
# it: without a track, a bone would sit at its parent's origin).
MOVEMENTS = {
    "idle": (60, {
        "body": [(0, 0, 0, 0), (30, 0, -3, 0), (60, 0, 0, 0)],
        "head": [(0, 0, 0, 0), (30, 0, 1, 0.05), (60, 0, 0, 0)],
        "armL": [(0, 0, 0, 0.08), (30, 0, 0, 0.14), (60, 0, 0, 0.08)],
        "armR": [(0, 0, 0, -0.08), (30, 0, 0, -0.14), (60, 0, 0, -0.08)],
    }),
    "walk": (40, {
        "body": [(0, 0, 0, 0), (10, 0, 4, 0), (20, 0, 0, 0), (30, 0, 4, 0), (40, 0, 0, 0)],
        "legL": [(0, 0, 0, 0.55), (20, 0, 0, -0.55), (40, 0, 0, 0.55)],
        "legR": [(0, 0, 0, -0.55), (20, 0, 0, 0.55), (40, 0, 0, -0.55)],
        "armL": [(0, 0, 0, -0.6), (20, 0, 0, 0.6), (40, 0, 0, -0.6)],
        "armR": [(0, 0, 0, 0.6), (20, 0, 0, -0.6), (40, 0, 0, 0.6)],
        "head": [(0, 0, 0, 0.08), (40, 0, 0, 0.08)],
    }),
    "wave": (30, {
        "armR": [(0, 0, 0, -2.4), (15, 0, 0, -2.9), (30, 0, 0, -2.4)],
        "armL": [(0, 0, 0, 0.1), (30, 0, 0, 0.1)],
        "head": [(0, 0, 0, -0.1), (15, 0, 0, -0.15), (30, 0, 0, -0.1)],
    }),
}


def write_armature(path):
    """The armature export file (version 0.5: frames by index, poses relative
    to the bind pose); its sprite frames come from images/hero.plist."""
    bones = [{"name": name, "parent": parent, "x": x, "y": y, "z": z,
              "display_data": [{"name": part + ".png", "displayType": 0}]}
             for name, parent, (x, y), z, part, _ in BONES]
    textures = {part: pivot for _, _, _, _, part, pivot in BONES}
    movements = []
    for name, (duration, tracks) in MOVEMENTS.items():
        movements.append({"name": name, "dr": duration, "to": 6, "drTW": duration, "lp": True, "twE": 0,
                          "mov_bone_data": [{"name": bone, "dl": 0, "frame_data": [
                              {"fi": fi, "dI": 0, "x": x, "y": y, "kX": r, "kY": r, "twE": 0}
                              for fi, x, y, r in tracks.get(bone, [(0, 0, 0, 0)])]}
                              for bone, _, _, _, _, _ in BONES]})
    document = {
        "content_scale": 1,
        "armature_data": [{"name": "hero", "version": 0.5, "bone_data": bones}],
        "animation_data": [{"name": "hero", "mov_data": movements}],
        # Texture data is looked up by the display's name without extension.
        "texture_data": [{"name": part, "width": PARTS[part][0], "height": PARTS[part][1],
                          "pX": pivot[0], "pY": pivot[1]} for part, pivot in textures.items()],
    }
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def armature(folder):
    """A sheet of the body parts side by side and its frame list."""
    sheet = Canvas(sum(w for w, _, _ in PARTS.values()) + 2 * len(PARTS), 56)
    frames = []
    x = 0
    for name, (width, height, draw) in PARTS.items():
        part = Canvas(width, height)
        draw(part)
        for py in range(height):
            for px in range(width):
                sheet.pixels[py * sheet.width + x + px] = part.pixels[py * width + px]
        frames.append((name + ".png", x, width, height))
        x += width + 2
    sheet.save(os.path.join(folder, "images/hero.png"))
    entries = "".join(
        """        <key>%s</key>
        <dict>
            <key>frame</key><string>{{%d,0},{%d,%d}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>
            <key>sourceSize</key><string>{%d,%d}</string>
        </dict>
""" % (name, x, w, h, w, h, w, h) for name, x, w, h in frames)
    with open(os.path.join(folder, "images/hero.plist"), "w") as out:
        out.write("""<?xml version="1.0" encoding="UTF-8"?>
<!-- The hero's body parts side by side in hero.png (written by make_assets.py). -->
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
%s    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>hero.png</string>
        <key>size</key><string>{%d,%d}</string>
    </dict>
</dict>
</plist>
""" % (entries, sheet.width, sheet.height))
    write_armature(os.path.join(folder, "anims/hero.json"))
    ground = Canvas(64, 16)
    ground.paint(lambda x, y: True, vertical((90, 160, 80), (60, 110, 55), 0, 16))
    ground.paint(lambda x, y: y < 3, (120, 200, 100))
    ground.save(os.path.join(folder, "images/ground.png"))


# ------------------------------------------------------------------- layout

def layout(folder):
    widget_images(os.path.join(folder, "ui"))
    star = Canvas(48, 48)
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = 22 if i % 2 == 0 else 9
        points.append((24 + radius * math.cos(angle), 25 + radius * math.sin(angle)))

    def inside(x, y):
        # A star is not convex: a point is inside when it is inside one of
        # the five triangles from the centre to a tip, or the centre pentagon.
        for i in range(0, 10, 2):
            tri = [points[i - 1], points[i], points[(i + 1) % 10]]
            if polygon(tri)(x, y):
                return True
        return polygon([points[i] for i in range(1, 10, 2)])(x, y)
    star.paint(inside, (255, 255, 255))
    star.save(os.path.join(folder, "ui/images/star.png"))
    lock = Canvas(48, 48)
    lock.paint(ring(24, 18, 11, 6), (255, 255, 255))
    lock.paint(rounded_rect(10, 20, 38, 42, 4), (255, 255, 255))
    lock.save(os.path.join(folder, "ui/images/lock.png"))


def main():
    arcade(os.path.join(HERE, "arcade"))
    platformer(os.path.join(HERE, "platformer"))
    inventory(os.path.join(HERE, "inventory"))
    armature(os.path.join(HERE, "armature"))
    layout(os.path.join(HERE, "layout"))


if __name__ == "__main__":
    main()
