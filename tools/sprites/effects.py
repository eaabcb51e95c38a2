import math, os, random, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spr import *

PAL = {"k": "#1a1423", "w": "#ffffff", "y": "#fff1a8", "o": "#ffc93c", "O": "#ff7b2e", "r": "#e8402a",
       "R": "#8a1c24", "g": "#5a4a5e", "G": "#4a3f52", "d": "#c8c0d4d0", "D": "#8a8098a0", "e": "#eae4f0e0",
       "m": "#c8583a", "M": "#8a3422", "b": "#e8d8c0", "B": "#b0a088",
       "a": "#c8e83a", "A": "#7a9a1a", "c": "#f0ff9a", "t": "#bff0ff", "T": "#5ec8f0",
       "i": "#8d8aa0", "I": "#5d5a6e", "u": "#b8643a", "U": "#7a3a22", "x": "#e0905a",
       "s": "#ffffff90", "S": "#fff1a860", "h": "#ff3b3b", "H": "#ff3b3b80", "n": "#4e4870", "N": "#302a48",
       "p": "#9a94c0", "W": "#fffff0"}
PAL.update(element_colours())

frames = {}

# Fireball: flies along the object's up direction, so the trail points down.
FIREBALL = [rows("""
...11...
..1221..
.122221.
.123321.
.123321.
..2332..
..3443..
...34...
..3..4..
...4....
"""), rows("""
...11...
..1221..
.122221.
.123321.
.123321.
..2332..
..3443..
..4.3...
...4..3.
....4...
""")]
for i, f in enumerate(FIREBALL):
    frames["fireball_%d" % i] = in_element(f, "fire")

# The explosion: a flash, a fireball, fire, a ring of smoke, then wisps. 32x32 (two units): the fire fills
# the blast's collider (radius 0.7, 11 pixels) and a pale shock ring reaches past it in the first frames.
def explosion(step):
    rnd = random.Random(step * 7 + 1)
    def fn(dx, dy):
        d = math.hypot(dx, dy) + rnd.random() * 1.2
        if step == 0:
            return 'w' if d < 5 else ('y' if d < 7.5 else ('o' if d < 9 else ('S' if 12.5 < d < 14.5 else '.')))
        if step == 1:
            return 'w' if d < 3.5 else ('y' if d < 6.5 else ('o' if d < 9.5 else ('O' if d < 11 else ('r' if d < 12 else ('s' if 14 < d < 15.5 else '.')))))
        if step == 2:
            return 'y' if d < 4 else ('o' if d < 7.5 else ('O' if d < 10 else ('r' if d < 11.5 else ('R' if d < 12.5 else '.'))))
        if step == 3:
            return '.' if d < 6 else ('g' if d < 9.5 else ('O' if d < 11 else ('G' if d < 13 else '.')))
        return '.' if d < 9.5 else ('G' if d < 13 and rnd.random() < 0.55 else '.')
    return field(32, fn)
for i in range(5):
    frames["explosion_%d" % i] = explosion(i)

# Dust: a soft puff of three round clouds that spread and thin out.
def dust(step):
    blobs = [(-2.6, 1.0, 3.3), (2.6, 1.0, 3.3), (0.0, -1.8, 3.7)]
    spread = [0.6, 1.0, 1.5][step]
    grow = [0.55, 0.85, 1.0][step]
    def fn(dx, dy):
        best = 99.0
        for bx, by, br in blobs:
            best = min(best, math.hypot(dx - bx * spread, dy - by * spread) - br * grow)
        if best > 0.0:
            return '.'
        if step == 2:
            return 'D' if best > -1.0 else 'd'
        if best > -0.8:
            return 'D'
        return 'e' if dx + dy < -1.5 else 'd'
    return field(16, fn)
for i in range(3):
    frames["dust_%d" % i] = dust(i)

# Element waves: a thick crescent, its crest ahead (up, the direction it flies), bright at the front edge and
# darker towards the hollow, inside a soft glow of the element's colour that makes it read at phone size;
# three frames of shimmer run a highlight across the crest. 24x11 (1.5 units across, about a monster's
# width), pivot in the middle.
GLOW = {"fire": "f", "water": "j", "life": "l", "energy": "q", "psy": "v"}
GLOW_COLOURS = {"f": "#ff8a2b70", "j": "#6fc8ff70", "l": "#9ef06a70", "q": "#fff06a70", "v": "#e08cff70"}
PAL.update(GLOW_COLOURS)

def wave(step, name):
    w, h = 24, 11
    cx, cy = (w - 1) / 2.0, 12.0  # the arc's centre, below the frame
    radius, half_angle, thickness = 11.0, 1.3, 4.2
    shine = -0.8 + 0.8 * step     # the angle of the highlight along the crest
    def body(dx, y):
        # How deep (0 at the front edge, 1 at the hollow) a point lies in the crescent; None outside.
        r, a = math.hypot(dx, cy - y), math.atan2(dx, cy - y)
        if abs(a) >= half_angle:
            return None
        t = thickness * math.cos(a / half_angle * math.pi / 2) ** 0.7  # thinning towards the tips
        return (radius - r) / t if radius - t < r < radius else None
    out = []
    for y in range(h):
        row = ''
        for x in range(w):
            dx = x - cx
            d = body(dx, y)
            if d is None:
                near = any(body(dx + ox, y + oy) is not None for ox in (-1, 0, 1) for oy in (-1, 0, 1))
                row += 'g' if near else '.'
            elif d < 0.3:
                row += 'w' if abs(math.atan2(dx, cy - y) - shine) < 0.2 else '1'
            else:
                row += '2' if d < 0.6 else ('3' if d < 0.85 else '4')
        out.append(row)
    return in_element(recolor(out, {'g': GLOW[name]}), name)

for name in ELEMENTS:
    for i in range(3):
        frames["wave_%s_%d" % (name, i)] = wave(i, name)

# Arrows and turret bolts, pointing up: a bright head, a shaft and the fletching, with a glow round the head
# so a bolt in flight reads. 7x15 with the pivot 5 pixels below the tip, where the collider's middle is.
ARROW = rows("""
...w...
..g1g..
.g121g.
g12321g
.g434g.
...i...
...i...
...i...
...i...
...I...
...I...
..2I2..
.23I32.
.3...3.
.......
""")
for name in ELEMENTS:
    frames["arrow_%s" % name] = in_element(recolor(ARROW, {'g': GLOW[name]}), name)
frame_extra = {"arrow_%s" % name: {"pivot": [3.5, 5]} for name in ELEMENTS}

frames["lightball_0"] = field(10, lambda dx, dy: 'w' if math.hypot(dx, dy) < 2 else (
    'y' if math.hypot(dx, dy) < 3.2 else ('S' if math.hypot(dx, dy) < 4.6 else '.')))
frames["lightball_1"] = field(10, lambda dx, dy: 'w' if math.hypot(dx, dy) < 2.6 else (
    'y' if math.hypot(dx, dy) < 3.8 else ('S' if math.hypot(dx, dy) < 5 else '.')))

SPARKLE = [rows("""
.......
...w...
..wyw..
...w...
.......
"""), rows("""
...w...
...y...
.wywyw.
...y...
...w...
"""), rows("""
y.....y
...w...
...y...
.w...w.
...y...
...w...
y.....y
""")]
for i, f in enumerate(SPARKLE):
    frames["unlock_%d" % i] = paste(blank(12, 12), f, 2 + (7 - len(f[0])) // 2, 2 + (7 - len(f)) // 2)

# A pickup's glint: a four-pointed star, white at the heart, for the particles that sparkle off coins, keys and
# items lying out.
frames["sparkle"] = rows("""
...w...
...w...
..wyw..
wwyWyww
..wyw..
...w...
...w...
""")

frames["acid_0"] = rows("""
................
.....aaaaaa.....
...aaaAaaaaaa...
..aacaaaaaAaaa..
.aaaaaaAaaacaaa.
.aAaaaaaaaaaaAa.
..aaaaacaaaaaa..
...aaAaaaaAaa...
.....aaaaaa.....
""")
frames["acid_1"] = rows("""
................
.....aaaaaa.....
...aaaaaaAaaa...
..aaaaAaaaaaca..
.aacaaaaaaaaaaa.
.aaaaaAaacaaaAa.
..aAaaaaaaaaaa..
...aaaaaAaaaa...
.....aaaaaa.....
""")

# The time bonus: a clock face that shines and fades.
def clock(step):
    def fn(dx, dy):
        d = math.hypot(dx, dy)
        if d > 6.5: return '.'
        if d > 5.5: return 'T' if step < 2 else 't'
        if abs(dx) < 0.6 and -4 < dy < 0.6: return 'k'
        if abs(dy) < 0.6 and 0 < dx < 3.2: return 'k'
        return 't' if step == 1 else ('e' if step == 0 else '.')
    return field(14, fn)
for i in range(3):
    frames["time_%d" % i] = clock(i)

frames["lock"] = rows("""
................
.....kkkkkk.....
....kiIIIIik....
...kik....kik...
...kIk....kIk...
..kkkkkkkkkkkk..
..koooooooooOk..
..koyooooooOOk..
..kooookkooOOk..
..kooooUkooOOk..
..kooooooooOOk..
..kOOOOOOOOOOk..
...kkkkkkkkkk...
................
""")
frames["alarm_0"] = rows("""
..kkkk..
.khhhhk.
.khwwhk.
.khwwhk.
.khwwhk.
.khwwhk.
..khhk..
..khhk..
.khwwhk.
.khhhhk.
..kkkk..
""")
frames["alarm_1"] = recolor(frames["alarm_0"], {"h": "H", "w": "s", "k": "."})

frames["bait"] = rows("""
................
................
.......kkkk.....
.....kkmmmmk....
....kmxxmmmMk...
...kmxmmmmmMk...
...kmmmmmmMMk...
...kmmmmmmMMk...
....kmmmmMMMk...
.....kMMMMMk....
......kkkkbk....
.........kbBk...
........kbbBBk..
........kBkkBk..
.........k..k...
................
""")

BRICK = rows("""
kkkkkk
kxxuUk
kuuuUk
kUUUUk
kkkkkk
""")
def bricks(step):
    f = blank(16, 16)
    spots = [(2, 8), (8, 3), (9, 10), (4, 1)]
    for i, (x, y) in enumerate(spots):
        off = step * (1 + i % 2)
        f = paste(f, BRICK, min(10, x + (off if i % 2 else -off // 2)), min(11, y + off))
    return f
for i in range(3):
    frames["bricks_%d" % i] = bricks(i)

BOMB = rows("""
........y...
.......yoy..
......kOy...
.....kpk....
..kkkpkk....
.knnpknnk...
knppnnnnnk..
knpnnnnnnNk.
knnnnnnnnNk.
knnnnnnnNNk.
.knnnnnNNk..
..kkNNNkk...
....kkk.....
""")
frames["bomb_0"] = BOMB
frames["bomb_1"] = recolor(BOMB, {"n": "h", "N": "m", "p": "w", "y": "w"})

frames["firecracker_0"] = rows("""
.o.....y
...y.o..
.y..w...
...wyw.o
o..ywy..
...w.w..
.o...y..
...o...o
""")
frames["firecracker_1"] = rows("""
y...o...
..o...y.
o..y.w..
.w.ywy..
..yywy.o
.o.w.w..
y....o..
..y...y.
""")

write(out_path('effects'), PAL, frames, ppu=16, frame_extra=frame_extra)
