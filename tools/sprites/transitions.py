import math, os, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spr import *

# Full-screen scene transitions, drawn at 36x64 (the phone's 9:16) to be stretched over the canvas: chunky
# pixels on purpose. Each closes over eight frames (0 open, 7 fully covered); play them backwards to open.
PAL = {"k": "#0d0a12", "e": "#2a2433", "o": "#f6c23e"}
W, H, N = 36, 64, 8

def grid(fn):
    return [''.join(fn(x, y) for x in range(W)) for y in range(H)]

def iris(i):
    # A circle of view shrinking on the middle of the screen, with a dark rim.
    full = math.hypot(W / 2, H / 2) + 1
    r = full * (1 - i / (N - 1))
    def fn(x, y):
        d = math.hypot(x + 0.5 - W / 2, y + 0.5 - H / 2)
        if d < r - 1.0:
            return '.'
        return 'e' if d < r else 'k'
    return grid(fn)

def bars(i):
    # Slats of eight rows that slide in from alternate sides.
    t = i / (N - 1)
    def fn(x, y):
        band = y // 8
        reach = t * W
        from_left = band % 2 == 0
        pos = x if from_left else W - 1 - x
        if pos < reach - 1:
            return 'k'
        return 'e' if pos < reach else '.'
    return grid(fn)

def diamonds(i):
    # A dissolve of diamonds that grow in every cell, the top rows first.
    def fn(x, y):
        cx, cy = x % 6 - 2.5, y % 6 - 2.5
        delay = (y // 6) / (H / 6) * 0.5
        t = max(0.0, min(1.0, (i / (N - 1) - delay) / 0.5))
        size = t * 6.5
        d = abs(cx) + abs(cy)
        if d < size - 1:
            return 'k'
        return 'e' if d < size else '.'
    return grid(fn)

frames = {}
for name, fn in (("iris", iris), ("bars", bars), ("diamonds", diamonds)):
    for i in range(N):
        f = fn(i)
        if i == 0:
            f = grid(lambda x, y: '.')
        if i == N - 1:
            f = grid(lambda x, y: 'k')
        frames["%s_%d" % (name, i)] = f
write(out_path("transitions"), PAL, frames, ppu=16)
