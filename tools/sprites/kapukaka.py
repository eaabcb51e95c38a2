import os, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skinlib import *
# A jester: a two-horned cap in gold and plum with bells, a diamond-patterned tunic.
PAL = {"h": "#f0b43c", "H": "#b87422", "u": "#8e3aa8", "U": "#5a2070", "q": "#fff1a8",
       "w": "#8e3aa8", "W": "#5a2070", "v": "#f0b43c", "V": "#b87422", "b": "#3a2040", "g": "#fff1a8",
       "f": "#5a2070", "r": "#4a2a1a", "R": "#2e1a10"}
HEAD_DOWN = rows("""
................
.kq..........qk.
kqqk........kqqk
.khhk......kUUk.
..khhk....kUuk..
..khhhkkkkuuUk..
..khhhhhuuuuUk..
..kHhhhhuuuuUk..
..kHHHHHUUUUUk..
..kkkkkkkkkkkk..
..krssssssssrk..
..krsessssesrk..
..kSsessssesSk..
...kSSskksSSk...
""")
HEAD_SIDE = rows("""
.kq.............
kqqk............
.khk.......kqk..
.khhk.....kuqqk.
..khhk...kuuUk..
..khhhkkkuuUk...
..khhhhuuuuUk...
..kHhhhuuuuUk...
..kHHHHUUUUUk...
..kkkkkkkkkkk...
..krrrrssssssk..
..krrrrssssesk..
..kSrrrSsssesk..
...kSSSsskkSk...
""")
HEAD_UP = rows("""
................
.kq..........qk.
kqqk........kqqk
.kUUk......khhk.
..kuUk....khhk..
..kuuukkkkhhhk..
..kuuuuuhhhhhk..
..kuuuuuhhhhHk..
..kUUUUUHHHHHk..
..kkkkkkkkkkkk..
..krrrrrrrrrrk..
..krrrrrrrrrrk..
..kRrrrrrrrrRk..
...kRRrrrrRRk...
""")
BODY_D = rows("""
..kvvvwwwwvvvk..
.kVkvvwwwwvvkUk.
.ksbbbbggbbbbsk.
..kwwwvvvvwwwk..
..kWWwVVVVwWWk..
...kffk..kffk...
""")
BODY_S = rows("""
...kvvvwwwwvk...
...kvvwWWwwvk...
...kbbbssbbbk...
...kwwwvvvvWk...
..kWWwVVVVwWWk..
...kffk..kffk...
""")
BODY_U = rows("""
..kwwwvvvvwwwk..
.kUkwwvvvvwwkVk.
.ksbbbbbbbbbbsk.
..kvvvwwwwvvvk..
..kVVvWWWWvVVk..
...kffk..kffk...
""")
skin(out_path('kapukaka'), PAL, (HEAD_DOWN, HEAD_SIDE, HEAD_UP), (BODY_D, BODY_S, BODY_U),
     feet={"right_1": "..kffk....kffk..", "right_2": ".....kffk......."})
