import os, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skinlib import *
# A girl with twin pigtails tied with red ribbons, in a teal dress with a white sash.
PAL = {"r": "#c8602e", "R": "#8a3a1e", "l": "#f0905a", "p": "#ff4a6a", "P": "#b02a4e",
       "w": "#2fa8a0", "W": "#1d6e6e", "b": "#f4ecd8", "f": "#5a2a20", "t": "#f4ecd8", "T": "#b0a890"}
HEAD_DOWN = rows("""
................
................
................
..kk........kk..
.kppk.kkkk.kppk.
.kpPkkrrrrkkPpk.
..kkrrlrrrrrkk..
..krrlrrrrrrRk..
.kkrrrrrrrrrRkk.
krkrrrrrrrrrrkrk
krkrssssssssrkrk
krkrsessssesrkrk
kRkSsessssesSkRk
.kkkSSssssSSkkk.
""")
HEAD_SIDE = rows("""
................
................
................
...kk...........
..kppk.kkkk.....
..kpPkkrrrrkk...
...kkrrlrrrrrk..
...krrlrrrrrrk..
..kkrrrrrrrrrk..
.krkrrrrrrrrrk..
krkrrrrssssssk..
krkrrrrssssesk..
kRkSrrrSsssesk..
.kkkSSSssssSk...
""")
HEAD_UP = rows("""
................
................
................
..kk........kk..
.kppk.kkkk.kppk.
.kpPkkrrrrkkPpk.
..kkrrlrrrrrkk..
..krrlrrrrrrRk..
.kkrrrrrrrrrRkk.
krkrrrrrrrrrrkrk
krkrrrrrrrrrrkrk
krkrrrrrrrrrrkrk
kRkRrrrrrrrrRkRk
.kkkRRrrrrRRkkk.
""")
BODY_D = rows("""
..kWwwwppwwwWk..
.kWkwwwwwwwwkWk.
.ksbbbbbbbbbbsk.
.kwwwwwwwwwwwwk.
.kWWWwwwwwwWWWk.
...kffk..kffk...
""")
BODY_S = rows("""
...kwwwWWwwwWk..
...kwwwWWwwwWk..
...kbbbssbbbbk..
..kwwwwwwwwwwWk.
..kWWwwwwwwwWWk.
...kffk..kfffk..
""")
BODY_U = rows("""
..kWwwwwwwwwWk..
.kWkwwwwwwwwkWk.
.ksbbbbppbbbbsk.
.kwwwwwPPwwwwwk.
.kWWWwwwwwwWWWk.
...kffk..kffk...
""")
skin(out_path('nene'), PAL, (HEAD_DOWN, HEAD_SIDE, HEAD_UP), (BODY_D, BODY_S, BODY_U))
