import os, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skinlib import *
# A hunter under a grey wolf-head hood, its pelt over the shoulders, in a leather tunic.
PAL = {"h": "#8a8a9e", "H": "#5c5c70", "l": "#b4b4c8", "m": "#d0ccd8", "n": "#1a1423", "p": "#d98a9a",
       "q": "#ffd84a", "w": "#8a5a34", "W": "#5e3a22", "b": "#3a2418", "g": "#c8ccd8", "f": "#4a3020"}
HEAD_DOWN = rows("""
................
................
..kk........kk..
.khHk......kHhk.
.khpHkkkkkkHphk.
.khhhhhhhhhhhhk.
.khlhhhhhhhhhHk.
.khhhqhhhhqhhHk.
..khhhhmmhhhhk..
.kHkkkmnnmkkkHk.
.kHkrssssssrkHk.
.kHksesssseskHk.
.kHkSesssseSkHk.
..kkkSSssSSkkk..
""")
HEAD_SIDE = rows("""
................
................
...kk.kk........
..khpkhpk.......
..khhhhhhkk.....
.khlhhhhhhhkk...
.khhhhhhhqhmmk..
.khhhhhhhhmmmnk.
.khhhhhhkkkkkk..
.khhhhHkrssssk..
.khhhhHkrssesk..
.kHhhhHkSssesk..
..kHHHHkkSSSk...
...kkkkkkkkk....
""")
HEAD_UP = rows("""
................
................
..kk........kk..
.khHk......kHhk.
.khhHkkkkkkHhhk.
.khhhhhhhhhhhHk.
.khlhhhhhhhhhHk.
.khhhHhhhHhhhHk.
.khhhhhhhhhhhHk.
.khhHhhhhhHhhHk.
.khhhhhhhhhhhHk.
.kHhhhHhhHhhhHk.
..kHhhhhhhhhHk..
...kkHHHHHHkk...
""")
BODY_D = rows("""
..khhhhhhhhhHk..
.kWkwwwwwwwwkWk.
.ksbbbbggbbbbsk.
..kwwwwwwwwwwk..
..kWWwwwwwwWWk..
...kffk..kffk...
""")
BODY_S = ["...khhhhhhhHk..."] + BODY_SIDE[1:]
BODY_U = rows("""
..khhhhhhhhhHk..
.kWkhhhhhhhHkWk.
.ksbbbbhHbbbbsk.
..kwwwwhHwwwwk..
..kWWwwwwwwWWk..
...kffk..kffk...
""")
skin(out_path('wolfgang'), PAL, (HEAD_DOWN, HEAD_SIDE, HEAD_UP), (BODY_D, BODY_S, BODY_U), weapon='sword')
