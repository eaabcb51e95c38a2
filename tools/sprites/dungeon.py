import math, os, random, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spr import *
from dungeon_tiles import BANNER, BONES, COBWEB, STAIRS, wall_top

PAL = {
    "k": "#1a1423",
    # floor stone
    "f": "#3d3649", "L": "#4d4559", "l": "#453e52", "d": "#332d3e", "g": "#241f2d", "c": "#2b2535",
    "m": "#3f5a3a", "M": "#557a45",
    # wall
    "b": "#5c4b62", "B": "#4a3c51", "h": "#76627a", "z": "#2a2130", "Z": "#1e1824",
    "t": "#1b1718", "T": "#231e1f", "q": "#2c2626",
    # wood and iron
    "w": "#9a6437", "W": "#6f4325", "v": "#4a2a18", "i": "#5d5a6e", "I": "#8d8aa0", "n": "#0d0a12",
    # gold
    "y": "#fff1a8", "o": "#f6c23e", "O": "#c07a1f", "G": "#8f5414",
    # torch light
    "r": "#ff5a2a", "a": "#ffa32b", "e": "#ffe27a",
    # shadow
    "s": "#0d0a1288", "j": "#3ee8c8", "J": "#1a9a8a", "u": "#b8643a", "U": "#7a3a22", "p": "#e8e0d0", "E": "#b8b0a0", "R": "#a8283c", "S": "#6e1a2c", "C": "#c8c0d470", "D": "#c8c0d440", "X": "#e0905a", "x": "#c08a52",
}

door_closed = rows("""
..kkkkkkkkkkkk..
.khhhhhhhhhhhhk.
khbkkkkkkkkkkBzk
khkvwwvwwvwwvkzk
khkvwwvwwvwwvkzk
khkiIiiiiiiIikzk
khkvwwvwwvwwvkzk
khkvwwvwoovwvkzk
khkvwwvwnGvwvkzk
khkvwwvwnGvwvkzk
khkvwwvwwvwwvkzk
khkiIiiiiiiIikzk
khkvwWvwWvwWvkzk
khkvWWvWWvWWvkzk
kZkkkkkkkkkkkkZk
kZZZZZZZZZZZZZZk
""")
door_open = rows("""
..kkkkkkkkkkkk..
.khhhhhhhhhhhhk.
khbkkkkkkkkkkBzk
khkwnnnnnnnnnkzk
khkwnnnnnnnnnkzk
khkwnnnnnnnnnkzk
khkinnnnnnnnnkzk
khkwnnnnnnnnnkzk
khkwnnnnnnnnnkzk
khkwnnnnnnnnnkzk
khkinnnnnnnnnkzk
khkwntttttttnkzk
khkWtqqqqqqqtkzk
khkWqTTTTTTTqkzk
kZkkqTTTTTTTqkZk
kZZZfLLLLLLLfZZk
""")

key = rows("""
................
................
................
..kkkk..........
.kyook..........
koOkkok.........
kokkkokkkkkkkkk.
kokkkoyoooooooOk
koOkkokkkkkkkOkk
.kooOk.....kOk..
..kkkk.....kOOk.
............kk..
................
................
................
................
""")

coin_0 = rows("""
..kkkk..
.kyyyok.
kyooyOOk
kyooyOOk
kooOyOOk
kooOOOOk
.kOOOOk.
..kkkk..
""")
coin_1 = rows("""
..kkkk..
..kyok..
.kyoyOk.
.kyoyOk.
.koOyOk.
.koOOOk.
..kOOk..
..kkkk..
""")
coin_2 = rows("""
...kk...
...ky...
...ko...
...ko...
...kO...
...kO...
...kG...
...kk...
""")
coin_3 = rows("""
..kkkk..
..koyk..
.kOyoyk.
.kOyoyk.
.kOyOok.
.kOOOok.
..kOOk..
..kkkk..
""")

chest_closed = rows("""
................
................
................
..kkkkkkkkkkkk..
.kwwwwwwwwwwwWk.
.kwoWwwwwwwoWWk.
kwwoWwwwwwwoWWWk
kWWOWWWWWWWOWWWk
kkkOkkkyykkOkkkk
kwwoWwwkGkwoWWWk
kwwoWwwwwwwoWWWk
kWWoWWWWWWWoWWWk
kWWOWWWWWWWOWWWk
kvvGvvvvvvvGvvvk
.kkkkkkkkkkkkkk.
................
""")
chest_open = rows("""
..kkkkkkkkkkkk..
.kWvvvvvvvvvvWk.
.kWwwwwwwwwwwWk.
.kWoWwwwwwwoWWk.
.kkOkkkkkkkOkkk.
.knnnnnnnnnnnnk.
kwnnyoyonnnnnnWk
kwnoooOooynnnWWk
kkkOkkkkkkkOkkkk
kwwoWwwwwwwoWWWk
kwwoWwwwwwwoWWWk
kWWoWWWWWWWoWWWk
kWWOWWWWWWWOWWWk
kvvGvvvvvvvGvvvk
.kkkkkkkkkkkkkk.
................
""")

shadow = rows("""
..ssssssss..
.ssssssssss.
ssssssssssss
.ssssssssss.
..ssssssss..
""")

# The room tiles themselves are drawn by tools/tileset/make_tilesets.py, one tileset per depth; the floor and
# the wall cap here are for the props that show them (an open door, the background beyond a room's walls).
frames = dict(wall_top=wall_top(),
              door_closed=door_closed, door_open=door_open, key=key,
              coin_0=coin_0, coin_1=coin_1, coin_2=coin_2, coin_3=coin_3,
              chest_closed=chest_closed, chest_open=chest_open, shadow=shadow)

PAL.update(element_colours())

PORTAL_CLOSED = rows("""
..kkkkkkkkkkkk..
.khhhhhhhhhhhhk.
khbkkkkkkkkkkBzk
khk4444444444kzk
khk4233333324kzk
khk4333333334kzk
khk4333333334kzk
khk4333333334kzk
khk4333333334kzk
khk4333333334kzk
khk4333333334kzk
khk4233333324kzk
khk4444444444kzk
khk4444444444kzk
kZkkkkkkkkkkkkZk
kZZZZZZZZZZZZZZk
""")
PORTAL_OPEN = rows("""
..kkkkkkkkkkkk..
.khhhhhhhhhhhhk.
khbkkkkkkkkkkBzk
khk4nnnnnnnn4kzk
khk4nnnnnnnnnkzk
khk4nnnnnnnnnkzk
khk3nnnnnnnnnkzk
khk4nnnnnnnn4kzk
khk3nnnnnnnnnkzk
khknnnnnnnnn3kzk
khk4nnnnnnnnnkzk
khk3nnnnnnnn4kzk
khk34nnnnnn43kzk
khk3344444433kzk
kZkkqTTTTTTTqkZk
kZZZfLLLLLLLfZZk
""")
PORTAL_GLYPH = {
    "fire": rows("""
..1...
..11..
.1141.
114411
.1441.
"""),
    "water": rows("""
..1...
..11..
.1111.
.1141.
..11..
"""),
    "life": rows("""
...111
.11111
11141.
1141..
.1....
"""),
    "energy": rows("""
...11.
..11..
.1111.
..11..
.11...
"""),
    "psy": rows("""
......
.1111.
114411
114411
.1111.
"""),
}
for name in ELEMENTS:
    frames["portal_%s_closed" % name] = in_element(paste(PORTAL_CLOSED, PORTAL_GLYPH[name], 5, 5), name)
    frames["portal_%s_open" % name] = in_element(PORTAL_OPEN, name)

frames["step_up"] = rows("""
................
................
..kkkkkkkkkkkk..
.kIIIIIIIIIIIIk.
.kIiiiiiiiiiiik.
.kIiiIiiiiIiiik.
.kIiiiiiiiiiiik.
.kIiiiiiiiiiiik.
.kIiiiiiiiiiiik.
.kIiiiIiiiiIiik.
.kIiiiiiiiiiiik.
.kiiiiiiiiiiiik.
.kIIIIIIIIIIIIk.
.kzzzzzzzzzzzzk.
..kkkkkkkkkkkk..
................
""")
frames["step_down"] = rows("""
................
................
................
..kkkkkkkkkkkk..
.kzzzzzzzzzzzzk.
.kziiiiiiiiiiik.
.kziiiiiiiiiiik.
.kziiiaaaaiiiik.
.kziiiaeeaiiiik.
.kziiiaaaaiiiik.
.kziiiiiiiiiiik.
.kziiiiiiiiiiik.
.kiiiiiiiiiiiik.
..kkkkkkkkkkkk..
................
................
""")

def wormhole(phase):
    out = []
    for y in range(16):
        row = ''
        for x in range(16):
            dx, dy = x - 7.5, (y - 7.5) * 1.25
            d = math.hypot(dx, dy)
            if d > 7.6:
                row += '.'
                continue
            if d > 6.6:
                row += 'k'
                continue
            ang = math.atan2(dy, dx)
            v = (ang / (2 * math.pi) * 3 + d * 0.35 + phase / 4.0) % 1.0
            if d < 1.6:
                row += 'j'
            elif v < 0.3:
                row += 'j'
            elif v < 0.6:
                row += 'J'
            else:
                row += 'n'
        out.append(row)
    return out
for i in range(4):
    frames["wormhole_%d" % i] = wormhole(i)

def spawner(phase):
    """A pit in the floor ringed by cracked stone, with a red glow that pulses: where monsters climb out."""
    out = []
    for y in range(16):
        row = ''
        for x in range(16):
            dx, dy = x - 7.5, (y - 7.5) * 1.25
            d = math.hypot(dx, dy)
            ang = math.atan2(dy, dx)
            if d > 7.6:
                row += '.'
            elif d > 6.7:
                row += 'k'
            elif d > 5.2:
                # The rim: lit from the top left, with four notches of runes glowing in turn.
                notch = int(((ang + math.pi) / (2 * math.pi)) * 8 + 0.5) % 8
                if notch % 2 == 0 and d > 5.6 and d < 6.4:
                    row += 'r' if (notch // 2 + phase) % 2 == 0 else 'R'
                else:
                    row += 'I' if dx + dy < -3 else ('i' if dx + dy < 3 else 'T')
            elif d > 4.4:
                row += 'k'
            elif d < 1.4 + phase * 0.8:
                row += 'a' if d < 0.8 else 'r'
            elif d < 2.6 + phase * 0.6:
                row += 'R'
            elif d < 3.6:
                row += 'S'
            else:
                row += 'n'
        out.append(row)
    return out
for i in range(2):
    frames["spawner_%d" % i] = spawner(i)

frames["stairs"] = STAIRS
frames["torch_0"] = rows("""
.......e........
......eae.......
.....raeea......
.....raaar......
......rrr.......
.....kOOOk......
.....kGOGk......
......kWk.......
......kvk.......
.....kkkkk......
""")
frames["torch_1"] = rows("""
........e.......
.......ea.......
......aeear.....
.....rraaar.....
......rrr.......
.....kOOOk......
.....kGOGk......
......kWk.......
......kvk.......
.....kkkkk......
""")
frames["crate"] = rows("""
................
..kkkkkkkkkkkk..
.kwwwwwwwwwwwwk.
.kwWkkkkkkkkWwk.
.kwkWwwwwwwWkwk.
.kwkwWwwwwWwkwk.
.kwkwwWwwWwwkwk.
.kwkwwwWWwwwkwk.
.kwkwwWwwWwwkwk.
.kwkwWwwwwWwkwk.
.kwkWwwwwwwWkwk.
.kwWkkkkkkkkWwk.
.kWWWWWWWWWWWWk.
.kvvvvvvvvvvvvk.
..kkkkkkkkkkkk..
................
""")
frames["pot"] = rows("""
................
................
.....kkkkkk.....
....kUuuuuUk....
.....kkkkkk.....
....kXuuuuUk....
...kXuuuuuuUk...
..kXuuuuuuuuUk..
..kXuuUUuuuuUk..
..kuuuuuuuuUUk..
..kuuuuuuuuUUk..
...kUuuuuuUUk...
....kUUUUUUk....
.....kkkkkk.....
................
................
""")

frames["sign"] = rows("""
................
..kkkkkkkkkkkk..
.kxwwwwwwwwwwWk.
.kwWWWWWWWWWwWk.
.kwwwwwwwwwwwWk.
.kwWWWWWWWwwwWk.
.kwwwwwwwwwwwWk.
.kWWWWWWWWWWWWk.
..kkkkkwWkkkkk..
......kwWk......
......kwWk......
......kwWk......
.....kkWWkk.....
....kvvvvvvk....
.....kkkkkk.....
................
""")
frames["turret_base"] = rows("""
................
................
................
....kkkkkkkk....
...kIIIIIIIIk...
..kIiiiiiiiiIk..
..kiiiiiiiiiik..
..kiiiikkiiiik..
..kiiiikkiiiik..
..kiiiiiiiiiik..
..kziiiiiiiizk..
..kzzzzzzzzzzk..
...kZZZZZZZZk...
....kkkkkkkk....
................
................
""")
frames["spikes_0"] = rows("""
................
................
................
..kkkkkkkkkkkk..
..kzzzzzzzzzzk..
..kzkzzkzzkzzk..
..kzzzzzzzzzzk..
..kzzkzzkzzkzk..
..kzzzzzzzzzzk..
..kzkzzkzzkzzk..
..kzzzzzzzzzzk..
..kzzkzzkzzkzk..
..kzzzzzzzzzzk..
..kkkkkkkkkkkk..
................
................
""")
SPIKE = rows("""
.k.
kIk
kIk
kik
""")
frames["spikes_1"] = frames["spikes_0"]
for sy in (2, 7):
    for sx in (3, 6, 9):
        frames["spikes_1"] = paste(frames["spikes_1"], SPIKE, sx + (1 if sy == 7 else 0), sy)


# A round dais for the skins on show in the closet.
def pedestal():
    W, H, a, b, depth = 28, 14, 13.6, 4.6, 4
    def top(x, y):
        return ((x - 13.5) / a) ** 2 + ((y - 4.5) / b) ** 2 <= 1.0
    def shape(x, y):
        return any(top(x, y - t) for t in range(depth + 1))
    def inside(f, x, y):
        return 0 <= x < W and 0 <= y < H and f(x, y)
    out = []
    for y in range(H):
        row = ''
        for x in range(W):
            if not shape(x, y):
                row += '.'
                continue
            n1 = [(1, 0), (-1, 0), (0, 1), (0, -1)]
            if any(not inside(shape, x + dx, y + dy) for dx, dy in n1):
                row += 'k'
            elif top(x, y):
                if any(not inside(top, x + dx, y + dy) for dx, dy in n1):
                    row += 'o' if y < 6 else 'O'
                else:
                    row += 'L' if y < 3 else 'f'
            else:
                row += 'B' if x < 8 else ('z' if x > 20 else 'b')
        out.append(row)
    return out
frames["pedestal"] = pedestal()

# Scattered bones, a cobweb for a corner and a banner for a wall, for the scenes around the rooms.
frames["bones"] = BONES
frames["cobweb"] = COBWEB
frames["banner"] = BANNER
# A barrier a pressure step lowers: an iron portcullis set in stone posts.
frames["barrier"] = rows("""
.kkk........kkk.
kbhbkkkkkkkkbhbk
kBbBkIkIkIkIBbBk
kBbBkikikikiBbBk
kBbBkIkIkIkIBbBk
kBbBkikikikiBbBk
kBbBkkkkkkkkBbBk
kBbBkIkIkIkIBbBk
kBbBkikikikiBbBk
kBbBkikikikiBbBk
kBbBkIkIkIkIBbBk
kBbBkikikikiBbBk
kBbBkkkkkkkkBbBk
kBbBkIkIkIkIBbBk
kzZzkikikikizZzk
.kkk.k.k.k.k.kk.
""")
# A chasm a bridge spans: a pit with a lit far rim, drawn over the bridge while the bridge is not there.
frames["chasm"] = rows("""
kkkkkkkkkkkkkkkk
LLLLLLLLLLLLLLLL
dddddddddddddddd
gggggggggggggggg
cncncncncncncncn
nnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnn
ncncncncncncncnc
gggggggggggggggg
kkkkkkkkkkkkkkkk
""")
# The bridge under the chasm: planks across the pit, on two ropes.
frames["bridge"] = rows("""
kkkkkkkkkkkkkkkk
LLLLLLLLLLLLLLLL
.kwkwkwkwkwkwkw.
kwwwwwwwwwwwwwwk
kWWWWWWWWWWWWWWk
kvvvvvvvvvvvvvvk
kwwwwwwwwwwwwwwk
kWWWWWWWWWWWWWWk
kvvvvvvvvvvvvvvk
kwwwwwwwwwwwwwwk
kWWWWWWWWWWWWWWk
kvvvvvvvvvvvvvvk
kwwwwwwwwwwwwwwk
.kWkWkWkWkWkWkW.
gggggggggggggggg
kkkkkkkkkkkkkkkk
""")
# A weight to push onto a step: a heavy stone block with an iron ring on its face.
frames["weight"] = rows("""
................
................
..kkkkkkkkkkkk..
.khhhhhhhhhhhhk.
.khbbbbbbbbbbBk.
.kbbbbbbbbbbbBk.
.kbbbbkkkkbbbBk.
.kbbbkIiiIkbbBk.
.kbbbkikkikbbBk.
.kbbbkIiiIkbbBk.
.kbbbbkkkkbbbBk.
.kBBBBBBBBBBBBk.
.kzzzzzzzzzzzzk.
.kZZZZZZZZZZZZk.
..kkkkkkkkkkkk..
................
""")
# The warm light a torch or a brazier casts on the floor and walls around it: rings of a translucent glow
# that fade out, drawn over the room's tiles and under everything standing (scale it for a wider light).
# glow_1 is a little smaller and dimmer, for the flicker.
GLOW_LEVELS = "AFHKNPQV"  # weakest to strongest
for i, ch in enumerate(GLOW_LEVELS):
    PAL[ch] = "#ffa648%02x" % (10 + i * 11)

def glow(radius, strength):
    def px(dx, dy):
        d = math.hypot(dx, dy) / radius
        if d >= 1.0:
            return '.'
        level = int((1.0 - d) ** 1.6 * strength * len(GLOW_LEVELS))
        return GLOW_LEVELS[min(level, len(GLOW_LEVELS) - 1)]
    return field(32, px)
frames["glow_0"] = glow(15.5, 1.0)
frames["glow_1"] = glow(14.5, 0.9)

write(out_path('dungeon'), PAL, frames, ppu=16)
