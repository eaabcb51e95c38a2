import math, os, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spr import *

PAL = {
    "k": "#1a1423", "r": "#e8344e", "R": "#a01e3a", "w": "#ffb3bd",
    "d": "#4a2e40", "D": "#2a1c28", "x": "#5a3a4c",
    "y": "#fff1a8", "o": "#f6c23e", "O": "#c07a1f", "G": "#8f5414",
    # joystick: translucent ring and knob
    "a": "#1a142360", "A": "#1a1423a0", "b": "#f4ecff90", "B": "#f4ecffd0", "c": "#c9bfe070", "n": "#0c0a1230",
    "K": "#f4ecffe0", "L": "#ffffffff", "M": "#b7acd0e0", "N": "#8a80a8e0",
    "j": "#0d0a1290",  # the knob's rim, and the drop shadow of the title
    # pause and buttons
    "p": "#f4ecff", "P": "#b7acd0",
    "t": "#ffe08a", "u": "#f2b33d", "U": "#b87422", "v": "#7a4a18", "h": "#e8344e80", "q": "#e8344e80", "Q": "#a01e3a80", "z": "#2a2433ee",
    "s": "#ffffffc0",
}

R = 20.0
def base(dx, dy):
    d = math.hypot(dx, dy)
    if d > R - 0.3: return '.'
    if d > R - 1.3: return 'A'      # dark rim outside, so the ring shows on light floors too
    if d > R - 3.3: return 'B' if dx + dy < 0 else 'b'
    if d > R - 4.3: return 'a'
    if d > 6.2 and d < 7.2: return 'c'   # a faint inner guide ring
    return 'n'
joystick_base = field(42, base)

r2 = 9.0
def knob(dx, dy):
    d = math.hypot(dx, dy)
    if d > r2 - 0.2: return '.'
    if d > r2 - 1.2: return 'j'
    if (dx + 2.2) ** 2 + (dy + 2.2) ** 2 < 4.5: return 'L'
    if dx + dy > 5.5: return 'N'
    if dx + dy > 2.5: return 'M'
    return 'K'
joystick_knob = field(19, knob)

heart_full = rows("""
.kkk...kkk.
krrrk.krrrk
krwrrkrrrrk
krwrrrrrrRk
krrrrrrrrRk
.krrrrrrRk.
..krrrrRk..
...krrRk...
....kRk....
.....k.....
""")
heart_empty = recolor(heart_full, {"r": "d", "w": "x", "R": "D"})

coin = rows("""
...kkkk...
.kkyyyokk.
.kyooooOk.
kyooyOooOk
kyooyOooOk
koooyOooOk
koooyOoOOk
.kooooOOk.
.kkOOOOkk.
...kkkk...
""")

pause = rows("""
kkkkk..kkkkk
kpppk..kpppk
kpppk..kpppk
kpppk..kpppk
kpppk..kpppk
kpppk..kpppk
kpppk..kpppk
kpppk..kpppk
kpppk..kpppk
kPPPk..kPPPk
kkkkk..kkkkk
""")

button = rows("""
.kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.
kttttttttttttttttttttttttttttttk
ktuuuuuuuuuuuuuuuuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuuuuuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuuuuuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuuuuuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuuuuuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuuuuuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuuuuuuuuuuuuuuuuuUk
kUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUk
kvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvk
.kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.
""")
button_pressed = ['.' * 32] + [
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    "kUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUk",
] + button[3:9] + [
    button[3],
    "kUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUk",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
]


heart_break_0 = rows("""
.kkk...kkk.
krrrk.krrrk
krwrrkkrrrk
krwrrkrrrRk
krrrrrkrrRk
.krrrkrrRk.
..krrrkRk..
...krkrRk..
....kkRk...
.....k.....
""")
heart_break_1 = rows("""
.kkk.....kkk.
krrrk...krrrk
krwrrk.krrrrk
krwrrk.krrrRk
krrrrk.krrrRk
.krrrk.krrRk.
..krrk.krRk..
...krk.kRk...
....kk.kk....
.............
.............
""")
heart_break_2 = rows("""
...............
.hhh.......hhh.
hrrrh.....hrrrh
hrwrrh...hrrrrh
hrwrrh...hrrrRh
hrrrrh...hrrrRh
.hrrrh...hrrRh.
..hrrh...hrRh..
...hrh...hRh...
....hh...hh....
...............
...............
""")
heart_break_2 = recolor(heart_break_2, {"r": "q", "R": "Q", "w": "q"})

def rounded(w, h, rim, fill, radius=2, rim2=None):
    out = []
    for y in range(h):
        row = ''
        for x in range(w):
            cx = min(x, w - 1 - x)
            cy = min(y, h - 1 - y)
            if cx + cy < radius - 1 and (cx < radius and cy < radius):
                row += '.'
            elif cx == 0 or cy == 0 or (cx + cy == radius - 1 and cx < radius and cy < radius):
                row += rim
            elif rim2 and (cx == 1 or cy == 1):
                row += rim2
            else:
                row += fill
        out.append(row)
    return out

slot = rounded(20, 20, 'A', 'a', 3, 'b')
panel = rounded(40, 48, 'k', 'z', 3, 'u')
for y in (2, 45):
    panel[y] = panel[y][:2] + panel[y][2:-2].replace('z', 'U') + panel[y][-2:]
button_square = rows("""
.kkkkkkkkkkkkkk.
kttttttttttttttk
ktuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kuuuuuuuuuuuuuUk
kUUUUUUUUUUUUUUk
kvvvvvvvvvvvvvvk
.kkkkkkkkkkkkkk.
""")
sound_on = rows("""
.....kk.....
....kpk..k..
...kppk.kpk.
kkkpppk..kpk
kppppkk.k.kp
kppppkk.kp.k
kppppkk.kp.k
kppppkk.k.kp
kkkpppk..kpk
...kppk.kpk.
....kpk..k..
.....kk.....
""")
sound_off = rows("""
.....kk.....
....kpk.....
...kppk.....
kkkpppk.kk.k
kppppkk.kpkp
kppppkk..kpk
kppppkk..kpk
kppppkk.kpkp
kkkpppk.kk.k
...kppk.....
....kpk.....
.....kk.....
""")
play = rows("""
kkk.........
kppkk.......
kpppPkk.....
kpppppPkk...
kppppppppkk.
kpppppppppPk
kpppppppppPk
kppppppppkk.
kpppppPkk...
kpppPkk.....
kppkk.......
kkk.........
""")
home = rows("""
.....kk.....
....kppk....
...kppppk...
..kppppppk..
.kppppppppk.
kkppppppppkk
.kppkkkkppk.
.kppkPPkppk.
.kppkPPkppk.
.kppkPPkppk.
.kPPkPPkPPk.
.kkkkkkkkkk.
""")
restart = rows("""
....kkkk.k..
..kkppppkpk.
.kppkkkkppk.
.kpk...kpppk
kpk....kkkkk
kpk.........
kpk.......k.
kpk......kpk
.kpk....kpk.
.kppkkkkppk.
..kkppppkk..
....kkkk....
""")
arrow_right = rows("""
kk......
kpkk....
kppPkk..
kpppppk.
kppppppk
kppppppk
kpppppk.
kppPkk..
kpkk....
kk......
""")
arrow_left = mirror(arrow_right)
lock = rows("""
...kkkk...
..kpPPpk..
.kpk..kpk.
.kPk..kPk.
kkkkkkkkkk
kuuuuuuuUk
kutuukuuUk
kuuuuPuuUk
kuuuukuuUk
kUUUUUUUUk
kkkkkkkkkk
""")
timer = rows("""
...kkkkkk...
..kppppppk..
.kpppkpppPk.
kppppkppppPk
kppppkppppPk
kppppkkkppPk
kpppppppppPk
kpppppppppPk
.kpppppppPk.
..kPPPPPPk..
...kkkkkk...
""")
lifebar_back = rows("""
kkkkkkkkkkkkkk
kDDDDDDDDDDDDk
kDDDDDDDDDDDDk
kkkkkkkkkkkkkk
""")
lifebar_fill = rows("""
rrrrrrrrrrrr
RRRRRRRRRRRR
""")

FONT5 = {
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
}
def title_text(word):
    # Each font pixel becomes 2x2, letters two pixels apart, then a dark outline and a drop shadow.
    sw, sh = len(word) * 12 - 2, 14
    grid = [['.'] * (sw + 4) for _ in range(sh + 5)]
    for i, ch in enumerate(word):
        for y, line in enumerate(FONT5[ch]):
            for x, c in enumerate(line):
                if c == '#':
                    for dy in range(2):
                        for dx in range(2):
                            yy = 2 + y * 2 + dy
                            col = 'y' if yy < 6 else ('o' if yy < 11 else 'O')
                            grid[yy][2 + i * 12 + x * 2 + dx] = col
    h, w = len(grid), len(grid[0])
    out = [row[:] for row in grid]
    for y in range(h):
        for x in range(w):
            if grid[y][x] != '.':
                continue
            near = any(0 <= y + dy < h and 0 <= x + dx < w and grid[y + dy][x + dx] != '.'
                       for dy in (-1, 0, 1) for dx in (-1, 0, 1))
            below = any(0 <= y - dy < h and grid[y - dy][x] != '.' for dy in (2, 3))
            if near:
                out[y][x] = 'k'
            elif below:
                out[y][x] = 'j'
    return [''.join(r) for r in out]
title = title_text("RUNEDASH")

# All heart frames share one size, so that a heart widget keeps its pixel scale through the loss.
def heart_frame(f):
    return paste(blank(15, 12), f, (15 - len(f[0])) // 2, 0 if len(f) == 12 else 1)
heart_full, heart_empty, heart_break_0, heart_break_1, heart_break_2 = (
    heart_frame(f) for f in (heart_full, heart_empty, heart_break_0, heart_break_1, heart_break_2))

# A pointing hand for the tutorial: resting, then pressing down.
hand_0 = rows("""
.....kk.........
....kppk........
....kppk........
....kppk........
....kppkkk......
....kppkppkk....
..kkkppkppkpk...
.kppkppppppppk..
.kpppppppppppk..
..kppppppppppk..
..kpppppppppPk..
...kppppppPPk...
...kpppppPPk....
....kPPPPPk.....
....kkkkkkk.....
................
""")
hand_1 = ['.' * 16] + hand_0[:15]
hand_1 = paste(hand_1, rows("""
.s...s.
..s.s..
"""), 2, 0)
video = rows("""
.kkkkkkkkkk.
kPPPPPPPPPPk
kPkkkkkkkkPk
kPkppkkkkkPk
kPkpppkkkkPk
kPkppppkkkPk
kPkpppkkkkPk
kPkppkkkkkPk
kPkkkkkkkkPk
kPPPPPPPPPPk
.kkkkkkkkkk.
...kk..kk...
""")
trophy = rows("""
.kkkkkkkkkk.
kkyyoooooOkk
kykyoooooOkO
kykyoooooOkO
.kkyoooooOkk
..kyoooooOk.
...kooooOk..
....kooOk...
.....koOk...
....kkoOkk..
...kyooooOk.
...kkkkkkkk.
""")
skull = rows("""
...kkkkkk...
..kppppppk..
.kppppppppk.
kppppppppppk
kpkkppppkkpk
kpkkppppkkpk
kppppkkppppk
.kPpppppppk.
..kpkpkpkk..
..kPkPkPk...
...kkkkk....
""")

frames = dict(joystick_base=joystick_base, joystick_knob=joystick_knob, heart_full=heart_full,
              heart_empty=heart_empty, coin=coin, pause=pause, button=button, button_pressed=button_pressed,
              heart_break_0=heart_break_0, heart_break_1=heart_break_1, heart_break_2=heart_break_2,
              slot=slot, panel=panel, button_square=button_square, sound_on=sound_on, sound_off=sound_off,
              play=play, home=home, restart=restart, arrow_left=arrow_left, arrow_right=arrow_right, lock=lock,
              timer=timer, lifebar_back=lifebar_back, lifebar_fill=lifebar_fill, title=title,
              hand_0=hand_0, hand_1=hand_1, video=video, trophy=trophy, skull=skull)
write(out_path('ui'), PAL, frames, ppu=16, frame_extra={"lifebar_back": {"pivot": [1, 2]}, "lifebar_fill": {"pivot": [0, 1]}})
