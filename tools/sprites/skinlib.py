import os, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spr import *

BASE_PAL = {
    "k": "#1a1423", "s": "#f5c9a0", "S": "#cf8d6a", "e": "#2a1a33",
    "f": "#6e4630", "t": "#a8733f", "T": "#6a4427", "y": "#fff6c2", "o": "#ffc93c", "O": "#ff7b2e",
    "a": "#f4ecff80", "x": "#e8ecf4", "X": "#9aa2b8",  # blade
    "r": "#8a4b2a", "R": "#5c2f1d",  # hair
}

FACE_DOWN = rows("""
..krssssssssrk..
..krsessssesrk..
..kSsessssesSk..
...kSSssssSSk...
""")
FACE_SIDE = rows("""
..krrrrssssssk..
..krrrrssssesk..
..kSrrrSsssesk..
...kSSSssssSk...
""")
FACE_UP = rows("""
..krrrrrrrrrrk..
..krrrrrrrrrrk..
..kRrrrrrrrrrk..
...kRRrrrrRRk...
""")
BODY_DOWN = rows("""
..kWwwwggwwwWk..
.kWkwwwwwwwwkWk.
.ksbbbbggbbbbsk.
..kwwwwwwwwwwk..
..kWWwwwwwwWWk..
...kffk..kffk...
""")
BODY_SIDE = rows("""
...kwwwWWwwwWk..
...kwwwWWwwwWk..
...kbbbssbbbbk..
...kwwwwwwwwWk..
..kWWwwwwwwwWWk.
...kffk..kfffk..
""")
BODY_UP = rows("""
..kWwwwwwwwwWk..
.kWkwwwwwwwwkWk.
.ksbbbbbbbbbbsk.
..kwwwwwwwwwwk..
..kWWwwwwwwWWk..
...kffk..kffk...
""")

def step(stand, feet, raise_hand=None):
    """A walk step: the body bobs down a pixel over the given feet; `raise_hand` (a column) swings that hand
    back, one pixel up its sleeve, where the frame has a hand there."""
    f = ['.' * 16] + stand[:17] + [stand[18], feet]
    if raise_hand is not None and f[17][raise_hand] == 's' and f[16][raise_hand] not in '.k':
        rows_ = [list(r) for r in f]
        rows_[16][raise_hand], rows_[17][raise_hand] = 's', f[16][raise_hand]
        f = [''.join(r) for r in rows_]
    return f

def canvas24(base):
    return paste(blank(24, 24), base, 4, 2)

def attacks(up_0, right_0, down_0, weapon):
    da, ra, ua = canvas24(down_0), canvas24(right_0), canvas24(up_0)
    if weapon == 'wand':
        da = paste(da, rows("""
kssk
ktTk
.tT.
.tT.
"""), 10, 17)
        da = paste(da, SPARK, 9, 19)
        ra = paste(ra, rows("""
...........
kkk........
wwsstttTT..
kkkk.......
"""), 11, 15)
        ra = paste(ra, SPARK, 19, 14)
        ua = paste(ua, rows("""
.tT
.tT
.tT
.tT
.tT
.tT
kss
"""), 16, 6)
        ua = paste(ua, SPARK, 15, 2)
    else:  # sword: a blade swung out in front, with a swoosh arc
        da = paste(da, rows("""
.kssk.
.kTTk.
kkxXkk
.kxXk.
.kxXk.
.kxXk.
..kk..
"""), 9, 16)
        da = paste(da, rows("""
a..........a
.a........a.
..aa....aa..
....aaaa....
"""), 6, 19)
        ra = paste(ra, rows("""
......k.........
kkk..kXk........
wwsskTXkkkkkkkk.
kkkkkTXxxxxxxxxk
.....kXkkkkkkkk.
......k.........
"""), 8, 14)
        ra = paste(ra, rows("""
aa..
..a.
...a
"""), 19, 11)
        ua = paste(ua, rows("""
.kk.
kxXk
kxXk
kxXk
kxXk
kxXk
kTTk
kssk
"""), 16, 3)
        ua = paste(ua, rows("""
..aaaa..
.a....a.
a.......
"""), 13, 0)
    return ua, ra, da

def skin(path, pal, heads, bodies=None, weapon='wand', feet=None):
    """heads: (down, side, up) blocks of 14 rows; bodies: (down, side, up) blocks of 6 rows."""
    bodies = bodies or (BODY_DOWN, BODY_SIDE, BODY_UP)
    down_0 = heads[0] + bodies[0]
    right_0 = heads[1] + bodies[1]
    up_0 = heads[2] + bodies[2]
    for fr in (down_0, right_0, up_0):
        assert len(fr) == 20 and all(len(r) == 16 for r in fr), fr
    foot = (feet or {}).get
    fr = dict(
        up_0=up_0, up_1=step(up_0, foot('up_1', ".........kffk..."), 13),
        up_2=step(up_0, foot('up_2', "...kffk........."), 2),
        right_0=right_0, right_1=step(right_0, foot('right_1', "..kffk....kfffk.")),
        right_2=step(right_0, foot('right_2', ".....kfffk......")),
        down_0=down_0, down_1=step(down_0, foot('down_1', "...kffk........."), 2),
        down_2=step(down_0, foot('down_2', ".........kffk..."), 13))
    ua, ra, da = attacks(up_0, right_0, down_0, weapon)
    fr.update(up_attack=ua, right_attack=ra, down_attack=da)
    p = dict(BASE_PAL); p.update(pal)
    extra = {n: {"pivot": [12, 17]} for n in ("up_attack", "right_attack", "down_attack")}
    write(path, p, fr, ppu=16, pivot=[8, 15], frame_extra=extra)
