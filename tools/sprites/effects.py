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
       "p": "#9a94c0"}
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

# The explosion: a flash, a fireball, a ring of smoke, then wisps.
def explosion(step):
    rnd = random.Random(step * 7 + 1)
    def fn(dx, dy):
        d = math.hypot(dx, dy) + rnd.random() * 1.2
        if step == 0:
            return 'w' if d < 3.5 else ('y' if d < 5 else ('o' if d < 6 else '.'))
        if step == 1:
            return 'w' if d < 2.5 else ('y' if d < 5 else ('o' if d < 8 else ('O' if d < 9.5 else ('r' if d < 10.5 else '.'))))
        if step == 2:
            return 'y' if d < 3 else ('o' if d < 6 else ('O' if d < 8.5 else ('r' if d < 10 else ('R' if d < 11 else '.'))))
        if step == 3:
            return '.' if d < 5 else ('g' if d < 8 else ('O' if d < 9 else ('G' if d < 11 else '.')))
        return '.' if d < 8 else ('G' if d < 10.5 and rnd.random() < 0.55 else '.')
    return field(24, fn)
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

# Element waves: a crescent flying along its up direction, three frames of shimmer.
WAVE = rows("""
....11111111....
..112222222211..
.12233333333221.
123344444444332.
234..........432
34............43
4..............4
""")
for name in ELEMENTS:
    for i in range(3):
        # the shimmer: a bright highlight that runs across the crest
        f = paste(WAVE, ["111", "111"], 4 + i * 4, 1)
        frames["wave_%s_%d" % (name, i)] = in_element(f, name)

# Arrows and turret bolts, pointing up.
ARROW = rows("""
..1..
.121.
12321
..i..
..i..
..i..
..I..
..I..
.2I2.
.3.3.
""")
for name in ELEMENTS:
    frames["arrow_%s" % name] = in_element(ARROW, name)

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

write(out_path('effects'), PAL, frames, ppu=16)
