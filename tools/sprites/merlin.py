import os, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skinlib import *
# The old wizard: a tall indigo hat with stars, a long white beard and an indigo robe.
PAL = {"h": "#3b4fb0", "H": "#26337a", "l": "#6a84e0", "g": "#d8dcf0", "G": "#9aa0c0", "q": "#ffe27a",
       "r": "#e4e4ee", "R": "#a8a8bc", "x": "#f4f4fa", "X": "#b8b8cc",
       "w": "#4a3fa0", "W": "#2e2670", "b": "#c8a04a"}
HAT_DOWN = rows("""
.......kk.......
......khlk......
......khhk......
.....khlqHk.....
.....khhhHk.....
....khlhhhHk....
...kGggggggGk...
.kkhhqhhhhhhHkk.
khlhhhhhhhqhhHHk
.kHHHHHHHHHHHHk.
""")
HAT_SIDE = rows("""
..kk............
.khlkk..........
..kkhhkk........
....khlqhk......
.....khhhHk.....
....khlhhhHk....
...kGggggggGk...
.kkhhqhhhhhhHkk.
khlhhhhhhhqhhHHk
.kHHHHHHHHHHHHk.
""")
HAT_UP = HAT_DOWN[:9] + [".kkHHHHHHHHHHkk."]
FACE_D = rows("""
..krssssssssrk..
..krsessssesrk..
..krxxxSSxxxrk..
...kxxxxxxxxk...
""")
FACE_S = rows("""
..krrrrssssssk..
..krrrrssssesk..
..kRrrrxxxxxxk..
...kRRxxxxxxxk..
""")
BODY_D = rows("""
..kWwxxxxxxwWk..
.kWkwwxxxxwwkWk.
.ksbbbbxXbbbbsk.
..kwwwwwwwwwwk..
..kWWwwwwwwWWk..
...kffk..kffk...
""")
BODY_S = rows("""
...kwwwWWxxxXk..
...kwwwWWwxXk...
...kbbbssbbbbk..
...kwwwwwwwwWk..
..kWWwwwwwwwWWk.
...kffk..kfffk..
""")
BODY_U = rows("""
..kRrrrrrrrrRk..
.kWkwwwwwwwwkWk.
.ksbbbbbbbbbbsk.
..kwwwwwwwwwwk..
..kWWwwwwwwWWk..
...kffk..kffk...
""")
skin(out_path('merlin'), PAL, (HAT_DOWN + FACE_D, HAT_SIDE + FACE_S, HAT_UP + FACE_UP), (BODY_D, BODY_S, BODY_U))
