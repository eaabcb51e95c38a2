#!/usr/bin/env python3
"""Draws the room tilesets, one per depth, as Tiled tilesets: a PNG atlas and its .tsj beside it.

Every depth has the same tiles with the same ids and meaning (so a room changes its look by naming another
tileset and nothing else); what differs is the palette and the texture of its floor, walls and liquid:

    depth 0  dungeon.tsj  dry stone        depth 3  ember.tsj   ember-lit rock
    depth 1  moss.tsj     damp moss        depth 4  violet.tsj  deep violet crystal
    depth 2  bone.tsj     crypt bone

The tiles are text pixel art laid out here (palette letters per pixel), like the sheets of tools/sprites;
the wall cap, stairs, bones, cobweb and banner come from tools/sprites/dungeon_tiles.py, which the dungeon
sheet draws too.
Run it after changing a tile, and commit the images and tilesets (a test fails while they are out of date):

    python3 tools/tileset/make_tilesets.py [--out FOLDER]     (default: assets/rooms)

Tiles a designer paints by hand belong in a tileset of their own (any PNG that Tiled opens), not in these
images, which this script draws again from scratch.
"""
import argparse
import json
import os
import random
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # keep the folder free of caches
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "sprites"))
from dungeon_tiles import BANNER, BONES, COBWEB, STAIRS, wall_top

T = 16  # tile size in pixels
COLUMNS = 9

# What every tile id means, in every depth's tileset. Solid tiles block walking; animated tiles name their
# frames (tile ids) and each frame's duration in milliseconds.
TILES = [
    ("floor_0", "plain floor"),
    ("floor_1", "cracked floor"),
    ("floor_2", "floor with the depth's growth: sand, moss, bone, embers or crystals"),
    ("floor_3", "floor with a drain grate (use sparingly)"),
    ("wall_top", "wall cap (the top of a wall, seamless)"),
    ("wall_front", "wall face towards the camera"),
    ("wall_top_n", "wall cap lit on its north edge (the bottom wall of a room)"),
    ("wall_top_s", "wall cap lit on its south edge (the top wall of a room)"),
    ("wall_top_e", "wall cap lit on its east edge (the left wall of a room)"),
    ("wall_top_w", "wall cap lit on its west edge (the right wall of a room)"),
    ("wall_top_ne", "wall cap lit at its north-east corner"),
    ("wall_top_nw", "wall cap lit at its north-west corner"),
    ("wall_top_se", "wall cap lit at its south-east corner"),
    ("wall_top_sw", "wall cap lit at its south-west corner"),
    ("bones", "bones on the floor"),
    ("cobweb", "cobweb for a top-left corner (flip it for the others)"),
    ("banner", "banner on a wall face"),
    ("stairs", "stairs down in the floor"),
    ("liquid_0", "the depth's liquid, animated (water, murky water, black water, lava, ooze; blocks)"),
    ("liquid_1", "frame of liquid_0"),
    ("liquid_2", "frame of liquid_0"),
    ("wall_torch_0", "wall face with a burning sconce, animated"),
    ("wall_torch_1", "frame of wall_torch_0"),
]
SOLID = {"wall_top", "wall_front", "wall_top_n", "wall_top_s", "wall_top_e", "wall_top_w", "wall_top_ne",
         "wall_top_nw", "wall_top_se", "wall_top_sw", "liquid_0", "liquid_1", "liquid_2", "wall_torch_0",
         "wall_torch_1"}
ANIMATIONS = {
    "liquid_0": [("liquid_0", 420), ("liquid_1", 420), ("liquid_2", 420)],
    "wall_torch_0": [("wall_torch_0", 180), ("wall_torch_1", 140)],
}

# The colours every depth shares: outlines, gold, wood, iron, flame, bone, banner, web.
COMMON = {
    "k": "#1a1423", "n": "#0d0a12",
    "y": "#fff1a8", "o": "#f6c23e", "O": "#c07a1f", "G": "#8f5414",
    "w": "#9a6437", "W": "#6f4325", "v": "#4a2a18", "i": "#5d5a6e", "I": "#8d8aa0",
    "r": "#ff5a2a", "a": "#ffa32b", "e": "#ffe27a",
    "p": "#e8e0d0", "E": "#b8b0a0", "R": "#a8283c", "S": "#6e1a2c", "C": "#c8c0d470", "D": "#c8c0d440",
}

# Per depth: floor (f main, L light edge, l and d specks, g grout, c crack), growth (m, M), wall cap (t, T, q),
# lit rim and face stone (h light, b main, B shade), face mortar and foot (z, Z), liquid (1 light .. 4 dark).
# Floors are mid-valued, caps near black with a bright rim, faces lighter than the floor: walls read at a
# glance on a phone. The caps' ground (t) is the same in every depth and the colour the camera shows beyond a
# room's walls, so a room's outer caps meet that without a seam.
DEPTHS = [
    dict(file="dungeon", name="Dry stone", floor="flags", wall="bricks", f="#57514b", L="#69625a", l="#5f5852",
         d="#49443f", g="#26221f", c="#3a3531", m="#a08a62", M="#bfa777", t="#1b1718", T="#231e1f", q="#2c2626",
         h="#c9b89c", b="#978873", B="#786b5c", z="#2f2826", Z="#1d1918",
         l1="#cfeaff", l2="#6fa8d8", l3="#3a6aa8", l4="#213e6e"),
    dict(file="moss", name="Damp moss", floor="cobbles", wall="mossy", f="#3f4d3d", L="#4f5f4b", l="#475644",
         d="#344033", g="#19231b", c="#2b3629", m="#4f8a3a", M="#7ab84e", t="#1b1718", T="#17221a", q="#1e2b21",
         h="#b8bfa2", b="#7f8572", B="#62685a", z="#1f2a1e", Z="#131a13",
         l1="#b8e8c0", l2="#5aa884", l3="#2f7460", l4="#1a4238"),
    dict(file="bone", name="Crypt bone", floor="slabs", wall="blocks", f="#5c5866", L="#6f6a7a", l="#65606f",
         d="#4c4856", g="#24212b", c="#3e3a47", m="#ddd3bb", M="#f2ead6", t="#1b1718", T="#1b1a24", q="#23212d",
         h="#eee4cc", b="#b4aa94", B="#918876", z="#37333c", Z="#1e1c24",
         l1="#7a8aa8", l2="#3f4a66", l3="#252c42", l4="#141828"),
    dict(file="ember", name="Ember-lit rock", floor="rough", wall="bricks", f="#5b3d32", L="#70493a", l="#664437",
         d="#4a3128", g="#201311", c="#ff7a2a", m="#e0552a", M="#ffb347", t="#1b1718", T="#1f100d", q="#2a1511",
         h="#f08a4a", b="#8a5440", B="#6c4132", z="#2a1410", Z="#180b09",
         l1="#fff0a0", l2="#ffb02a", l3="#f0601e", l4="#a02a14"),
    dict(file="violet", name="Deep violet", floor="diamonds", wall="crystal", f="#4c3d6e", L="#5f4d86", l="#56457a",
         d="#3f325c", g="#1a1230", c="#33284c", m="#b07cff", M="#e6c4ff", t="#1b1718", T="#181029", q="#201634",
         h="#c6a8ff", b="#6e5a9e", B="#57477e", z="#22183a", Z="#140e24",
         l1="#f0c8ff", l2="#c070f0", l3="#7a34b8", l4="#3e1670"),
]


def rows(text):
    lines = [l.strip() for l in text.strip("\n").split("\n")]
    return [l for l in lines if l]


def grid(fill="."):
    return [[fill] * T for _ in range(T)]


def text(img):
    return ["".join(r) for r in img]


def paste(dst, src, x, y):
    out = [list(r) for r in dst]
    for j, r in enumerate(src):
        for i, c in enumerate(r):
            if c != "." and 0 <= y + j < T and 0 <= x + i < T:
                out[y + j][x + i] = c
    return text(out)


# ---- floors ---------------------------------------------------------------------------------------------------

def speckle(rnd, v):
    return "l" if v < 0.10 else ("d" if v < 0.22 else "f")


def floor_flags(seed):
    """Two courses of flagstones per tile, offset by half a stone, lit from the top left."""
    rnd = random.Random(seed)
    img = grid("f")
    for y in range(T):
        for x in range(T):
            top = y < 8
            if y in (7, 15) or (top and x == 15) or (not top and x == 7):
                img[y][x] = "g"
            elif y in (0, 8) or (top and x == 0) or (not top and x == 8):
                img[y][x] = "L"
            elif y in (6, 14):
                img[y][x] = "d"
            else:
                img[y][x] = speckle(rnd, rnd.random())
    return img


def floor_cobbles(seed):
    """Rounded cobbles of mixed sizes in a fixed layout that tiles seamlessly."""
    rnd = random.Random(seed)
    img = grid("g")
    stones = [(0, 0, 6, 5), (7, 0, 9, 4), (0, 6, 4, 5), (5, 5, 6, 6), (12, 5, 4, 5), (0, 12, 7, 4), (8, 12, 8, 4),
              (5, 12, 2, 4)]
    for sx, sy, w, h in stones:
        for y in range(sy, min(sy + h, T)):
            for x in range(sx, min(sx + w, T)):
                if x == sx + w - 1 or y == sy + h - 1:
                    continue
                corner = (x == sx or x == sx + w - 2) and (y == sy or y == sy + h - 2)
                if corner:
                    img[y][x] = "d"
                elif y == sy or x == sx:
                    img[y][x] = "L"
                elif y == sy + h - 2 or x == sx + w - 2:
                    img[y][x] = "d"
                else:
                    img[y][x] = speckle(rnd, rnd.random())
    return img


def floor_slabs(seed):
    """One large square slab per tile with a bevelled edge: a crypt's paving."""
    rnd = random.Random(seed)
    img = grid("f")
    for y in range(T):
        for x in range(T):
            if x == 15 or y == 15:
                img[y][x] = "g"
            elif x == 0 or y == 0:
                img[y][x] = "L"
            elif x == 14 or y == 14:
                img[y][x] = "d"
            elif (x, y) in ((7, 7), (8, 8), (7, 8), (8, 7)):
                img[y][x] = "d"
            else:
                img[y][x] = speckle(rnd, rnd.random() * 1.3)
    return img


def floor_rough(seed):
    """Uneven rock: irregular plates with dark seams."""
    rnd = random.Random(seed)
    img = grid("f")
    seams = [(0, 5), (1, 5), (2, 6), (3, 6), (4, 6), (5, 5), (6, 5), (7, 4), (8, 4), (9, 5), (10, 5), (11, 6),
             (12, 6), (13, 6), (14, 5), (15, 5), (7, 5), (7, 6), (6, 7), (6, 8), (6, 9), (5, 10), (5, 11), (4, 12),
             (4, 13), (3, 14), (3, 15), (11, 7), (11, 8), (12, 9), (12, 10), (13, 11), (13, 12), (12, 13),
             (12, 14), (12, 15), (0, 13), (1, 13), (2, 14), (13, 0), (13, 1), (12, 2), (12, 3), (12, 4)]
    for y in range(T):
        for x in range(T):
            img[y][x] = speckle(rnd, rnd.random())
    for x, y in seams:
        img[y][x] = "g"
        if y + 1 < T and img[y + 1][x] != "g":
            img[y + 1][x] = "L"
        if y > 0 and img[y - 1][x] != "g":
            img[y - 1][x] = "d"
    return img


def floor_diamonds(seed):
    """Diamond tiles: a lattice of seams on the diagonals."""
    rnd = random.Random(seed)
    img = grid("f")
    for y in range(T):
        for x in range(T):
            a, b = (x + y) % 8, (x - y) % 8
            if a == 0 or b == 0:
                img[y][x] = "g"
            elif a == 1 or b == 1:
                img[y][x] = "L"
            elif a == 7 or b == 7:
                img[y][x] = "d"
            else:
                img[y][x] = speckle(rnd, rnd.random())
    return img


FLOORS = dict(flags=floor_flags, cobbles=floor_cobbles, slabs=floor_slabs, rough=floor_rough,
              diamonds=floor_diamonds)

CRACK = [(3, 2), (4, 3), (5, 3), (6, 4), (7, 4), (8, 5), (9, 5), (11, 10), (12, 11), (12, 12), (13, 12), (10, 10)]
GROWTH = {
    # Sand drifts in the corners of dry stone.
    "flags": [(1, 12, "m"), (2, 12, "M"), (2, 13, "m"), (3, 13, "m"), (1, 13, "M"), (12, 3, "m"), (13, 3, "M"),
              (13, 4, "m"), (11, 4, "m"), (12, 4, "M")],
    # Moss tufts.
    "cobbles": [(2, 12, "m"), (3, 12, "M"), (3, 13, "m"), (4, 13, "m"), (1, 13, "m"), (12, 3, "m"), (13, 3, "M"),
                (13, 4, "m"), (11, 4, "m"), (9, 8, "m"), (8, 8, "M"), (9, 9, "m"), (6, 2, "M"), (5, 2, "m")],
    # Bone fragments set in the slab.
    "slabs": [(3, 3, "M"), (4, 4, "m"), (5, 5, "M"), (6, 6, "m"), (3, 5, "m"), (5, 3, "m"), (10, 10, "M"),
              (11, 10, "m"), (12, 10, "M"), (11, 11, "m"), (11, 9, "m")],
    # Glowing embers.
    "rough": [(3, 10, "m"), (4, 10, "M"), (4, 11, "m"), (10, 3, "M"), (9, 3, "m"), (10, 2, "m"), (13, 9, "m"),
              (8, 12, "M"), (8, 13, "m")],
    # Crystal shards.
    "diamonds": [(4, 10, "m"), (4, 9, "M"), (4, 8, "M"), (5, 10, "m"), (3, 10, "m"), (11, 4, "m"), (11, 3, "M"),
                 (12, 4, "m"), (10, 4, "m"), (11, 2, "M")],
}


def floor_tiles(style):
    make = FLOORS[style]
    f0 = make(3)
    f1 = make(11)
    for x, y in CRACK:
        f1[y][x] = "c"
    f2 = make(23)
    for x, y, ch in GROWTH[style]:
        f2[y][x] = ch
    f3 = make(31)
    grate = rows("""
kkkkkkkk
kZgZgZgk
kZgZgZgk
kZgZgZgk
kZgZgZgk
kkkkkkkk
""")
    return text(f0), text(f1), text(f2), paste(text(f3), grate, 4, 5)


# ---- walls ----------------------------------------------------------------------------------------------------

def wall_front(style):
    """The face of a wall towards the camera: a bright top edge, courses of stone, a dark foot on the floor."""
    img = []
    tall = style == "blocks"
    for y in range(T):
        row = ""
        for x in range(T):
            if y == 0:
                row += "h"
                continue
            if y >= 14:
                row += "z" if y == 14 else "Z"
                continue
            height = 6 if tall else 4
            course = (y - 1) // height
            yy = (y - 1) % height
            off = 4 if course % 2 else 0
            xx = (x + off) % 8
            if yy == height - 1 or xx == 7:
                row += "z"
            elif yy == 0:
                row += "h" if xx < 6 else "b"
            elif yy == height - 2 or xx == 6:
                row += "B"
            else:
                row += "b"
        img.append(row)
    img = [list(r) for r in img]
    if style == "mossy":  # moss hanging from the top edge
        for x, depth in ((1, 3), (2, 5), (3, 2), (6, 4), (7, 2), (10, 3), (11, 6), (12, 4), (14, 2)):
            for y in range(1, depth + 1):
                img[y][x] = "M" if y < depth else "m"
    elif style == "crystal":  # crystals grown from the mortar
        for x, y, ch in ((3, 4, "M"), (3, 5, "m"), (4, 5, "m"), (11, 9, "M"), (11, 10, "m"), (12, 10, "m"),
                         (7, 12, "m")):
            img[y][x] = ch
    return text(img)


def wall_rim(cap, side):
    """The cap with a lit ledge on the side that borders the floor; a corner one lights only the corner."""
    img = [list(r) for r in cap]
    for y in range(T):
        for x in range(T):
            edge = {"n": y, "s": 15 - y, "w": x, "e": 15 - x}
            d = max(edge[s] for s in side)
            if d == 0:
                img[y][x] = "h"
            elif d == 1:
                img[y][x] = "b"
            elif d == 2:
                img[y][x] = "B"
    return text(img)


def wall_torch(face, phase):
    sconce = rows("""
......e.........
.....eae........
....raeea.......
....raaar.......
.....rrr........
....kOOOk.......
....kGOGk.......
.....kWk........
.....kvk........
""" if phase == 0 else """
.......e........
......ea........
.....aeear......
....rraaar......
.....rrr........
....kOOOk.......
....kGOGk.......
.....kWk........
.....kvk........
""")
    return paste(face, sconce, 3, 2)


# ---- decorations and liquid -----------------------------------------------------------------------------------

def liquid(phase):
    """A pool's surface: bands of the liquid's tones drifting one step per frame, with glints."""
    img = []
    for y in range(T):
        row = ""
        for x in range(T):
            v = (x + 2 * y + phase * 5) % 16
            wave = (y + phase * 2 + (1 if (x // 4) % 2 else 0)) % 6
            if wave == 0 and v < 5:
                row += "1"
            elif wave in (0, 1) and v < 9:
                row += "2"
            elif (x * 7 + y * 3 + phase * 11) % 23 == 0:
                row += "1"
            elif v < 11:
                row += "3"
            else:
                row += "4"
        img.append(row)
    return img


def depth_tiles(depth):
    f0, f1, f2, f3 = floor_tiles(depth["floor"])
    cap = wall_top()
    face = wall_front(depth["wall"])
    tiles = dict(floor_0=f0, floor_1=f1, floor_2=f2, floor_3=f3, wall_top=cap, wall_front=face)
    for side in ("n", "s", "e", "w", "ne", "nw", "se", "sw"):
        tiles["wall_top_" + side] = wall_rim(cap, side)
    tiles["bones"] = BONES
    tiles["cobweb"] = COBWEB
    tiles["banner"] = BANNER
    tiles["stairs"] = STAIRS
    for i in range(3):
        tiles["liquid_%d" % i] = liquid(i)
    tiles["wall_torch_0"] = wall_torch(face, 0)
    tiles["wall_torch_1"] = wall_torch(face, 1)
    return tiles


# ---- output ---------------------------------------------------------------------------------------------------

def colour(hex_text):
    h = hex_text.lstrip("#")
    r, g, b = int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)
    a = int(h[6:8], 16) if len(h) == 8 else 255
    return bytes((r, g, b, a))


def palette(depth):
    pal = {ch: colour(v) for ch, v in COMMON.items()}
    for ch in "fLldgcmMtTqhbBzZ":
        pal[ch] = colour(depth[ch])
    for i in range(1, 5):
        pal[str(i)] = colour(depth["l%d" % i])
    pal["."] = bytes(4)
    return pal


def png(width, height, rgba):
    """An 8-bit RGBA PNG: each row unfiltered, compressed at the highest level (the same bytes every run)."""
    raw = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def atlas(depth):
    tiles = depth_tiles(depth)
    pal = palette(depth)
    rows_of_tiles = (len(TILES) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * T, rows_of_tiles * T
    pixels = bytearray(width * height * 4)
    for index, (name, _) in enumerate(TILES):
        art = tiles[name]
        assert len(art) == T and all(len(r) == T for r in art), name
        left, top = (index % COLUMNS) * T, (index // COLUMNS) * T
        for y, r in enumerate(art):
            for x, ch in enumerate(r):
                o = ((top + y) * width + left + x) * 4
                pixels[o:o + 4] = pal[ch]
    return width, height, bytes(pixels)


def tileset(depth, width, height):
    ids = {name: i for i, (name, _) in enumerate(TILES)}
    tiles = []
    for i, (name, _) in enumerate(TILES):
        entry = {"id": i}
        if name in ANIMATIONS:
            entry["animation"] = [{"duration": ms, "tileid": ids[frame]} for frame, ms in ANIMATIONS[name]]
        if name in SOLID:
            entry["properties"] = [{"name": "collision", "type": "bool", "value": True}]
        tiles.append(entry)
    return {"columns": COLUMNS, "image": depth["file"] + ".png", "imageheight": height, "imagewidth": width,
            "margin": 0, "name": depth["file"], "spacing": 0, "tilecount": len(TILES), "tiledversion": "1.8.2",
            "tileheight": T, "tiles": tiles, "tilewidth": T, "type": "tileset", "version": "1.8"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "rooms"), help="folder to write to")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for depth in DEPTHS:
        width, height, pixels = atlas(depth)
        with open(os.path.join(args.out, depth["file"] + ".png"), "wb") as f:
            f.write(png(width, height, pixels))
        with open(os.path.join(args.out, depth["file"] + ".tsj"), "w") as f:
            f.write(json.dumps(tileset(depth, width, height), indent=1, sort_keys=True) + "\n")
        print("make_tilesets: wrote %s.png and %s.tsj (%d tiles)" % (depth["file"], depth["file"], len(TILES)))


if __name__ == "__main__":
    main()
