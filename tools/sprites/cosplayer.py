import os, sys

sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skinlib import *
# A kid in a hooded mage costume with a gem on the brow; the element versions recolour hood, gem and spark.
HEAD_DOWN = rows("""
................
................
................
.....kkkkkk.....
...kkhhhhhhkk...
..khhlhhhhhhHk..
.khlhhhggGhhhHk.
.khhhhhgGGhhhHk.
.khhkkkkkkkkhHk.
.khkrssssssrkHk.
.khksesssseskHk.
.kHkSesssseSkHk.
..kkkSSssSSkkk..
...kkkkkkkkkk...
""")
HEAD_SIDE = rows("""
................
................
................
...kkkkkk.......
..khhhhhhkk.....
.khhlhhhhhhkk...
.khlhhhhhhhgk...
.khhhhhhhhhGk...
.khhhhhkkkkkk...
.khhhhHkrssssk..
.khhhhHkrssesk..
.kHhhhHkSssesk..
..kHHHHkkSSSk...
...kkkkkkkkkk...
""")
HEAD_UP = rows("""
................
................
................
.....kkkkkk.....
...kkhhhhhhkk...
..khhlhhhhhhHk..
.khlhhhhhhhhhHk.
.khhhhhhhhhhhHk.
.khhhhhhhhhhhHk.
.khhhhhhhhhhhHk.
.khhhhhhhhhhhHk.
.kHhhhhhhhhhHHk.
..kHHhhhhhHHHk..
...kkHHHHHHkk...
""")
BODY_DOWN_C = rows("""
..kHwwwggwwwHk..
.kWkwwwwwwwwkWk.
.ksbbbbggbbbbsk.
..kwwwwwwwwwwk..
..kWWwwwwwwWWk..
...kffk..kffk...
""")
BODY_UP_C = rows("""
..kHhhhhhhhhHk..
.kWkhhhhhhhhkWk.
.ksbbbbbbbbbbsk.
..kwwwwwwwwwwk..
..kWWwwwwwwWWk..
...kffk..kffk...
""")
# hood h/H/l, gem g/G, robe w/W, belt b, spark y/o/O
VARIANTS = {
    "cosplayer": {"h": "#8c7fa8", "H": "#5d5275", "l": "#b5aacb", "g": "#ffd84a", "G": "#c28a1e",
                  "w": "#d8d2e4", "W": "#9e97b3", "b": "#5d4a3a"},
    "cosplayer_fire": {"h": "#e2462c", "H": "#9a2422", "l": "#ff8a4a", "g": "#ffd23f", "G": "#ff8a1e",
                       "w": "#f4d9b8", "W": "#c9a27f", "b": "#7a2a1a",
                       "y": "#fff2a0", "o": "#ffa02b", "O": "#e8341f"},
    "cosplayer_water": {"h": "#2f7de0", "H": "#1c4a9a", "l": "#6fb8ff", "g": "#bff0ff", "G": "#5ec8f0",
                        "w": "#dbe8f4", "W": "#9fb4cc", "b": "#1c3a66",
                        "y": "#e8fbff", "o": "#7fd4ff", "O": "#2f7de0"},
    "cosplayer_life": {"h": "#3fae4a", "H": "#1f6e36", "l": "#84de63", "g": "#ffe6f0", "G": "#ff8ab8",
                       "w": "#e4f0d4", "W": "#a7c290", "b": "#3f5a22",
                       "y": "#f0ffd8", "o": "#9ef06a", "O": "#3fae4a"},
    "cosplayer_energy": {"h": "#f0c21e", "H": "#a87a10", "l": "#fff06a", "g": "#ffffff", "G": "#7fe8ff",
                         "w": "#f4ecd0", "W": "#c7b98a", "b": "#5a4a1a",
                         "y": "#ffffff", "o": "#fff06a", "O": "#f0c21e"},
    "cosplayer_psy": {"h": "#a24ee0", "H": "#62269a", "l": "#d08cff", "g": "#ff9cf0", "G": "#e04ec8",
                      "w": "#e8dcf4", "W": "#ab99c6", "b": "#3e2266",
                      "y": "#ffe8ff", "o": "#e08cff", "O": "#a24ee0"},
}
for name, pal in VARIANTS.items():
    skin(out_path(name), pal, (HEAD_DOWN, HEAD_SIDE, HEAD_UP), (BODY_DOWN_C, BODY_SIDE, BODY_UP_C))
