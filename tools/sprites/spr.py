"""Helpers to compose pixel-art frames as rows of palette characters and write them as .sprite text.

The sheets in assets/sprites are the game's data; the scripts in this folder lay out the repetitive ones
(walk steps, attack overlays, element recolours, circles). Edit a script and run it (or make_all.py) to rewrite its
sheets, then look at them with scripts/sprite-preview.py. SPRITE_OUT=folder writes elsewhere, to compare.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


# The element hues, shared by every sheet: light, mid, main, dark.
ELEMENTS = {
    "fire": ("#ffe27a", "#ff8a2b", "#e8402a", "#8a1c24"),
    "water": ("#d8f4ff", "#6fc8ff", "#2f7de0", "#1c3a8a"),
    "life": ("#e8ffc0", "#9ef06a", "#3fae4a", "#1c5e36"),
    "energy": ("#ffffff", "#fff06a", "#f0c21e", "#9a6a10"),
    "psy": ("#ffd8ff", "#e08cff", "#a24ee0", "#4e1c8a"),
}

# The palette letters of each element's four colours, for a sheet that draws in every element.
ELEMENT_LETTERS = {"fire": "1234", "water": "5678", "life": "90@#", "energy": "$%&*", "psy": "+=?!"}


def element_colours(letters=ELEMENT_LETTERS):
    """Palette entries for every element: letters[element] name its light, mid, main and dark colours."""
    return {ch: col for element, cols in ELEMENTS.items() for ch, col in zip(letters[element], cols)}

def in_element(block, element, tones="1234", letters=ELEMENT_LETTERS):
    """Recolours a block drawn in the four `tones` (light, mid, main, dark) into the element's letters."""
    return recolor(block, dict(zip(tones, letters[element])))


def out_path(name):
    folder = os.environ.get("SPRITE_OUT", os.path.join(ROOT, "assets", "sprites"))
    return os.path.join(folder, name + ".sprite")


def rows(text):
    lines = [l.strip() for l in text.strip('\n').split('\n')]
    lines = [l for l in lines if l]
    w = len(lines[0])
    for i, l in enumerate(lines):
        if len(l) != w:
            raise ValueError("row %d has %d chars, expected %d: %r" % (i, len(l), w, l))
    return lines

def blank(w, h):
    return ['.' * w for _ in range(h)]

def paste(dst, src, x, y, transparent='.'):
    out = [list(r) for r in dst]
    for j, r in enumerate(src):
        for i, c in enumerate(r):
            if c != transparent and 0 <= y + j < len(out) and 0 <= x + i < len(out[0]):
                out[y + j][x + i] = c
    return [''.join(r) for r in out]

def replace_rows(base, start, new):
    out = list(base)
    for j, r in enumerate(new):
        out[start + j] = r
    return out

def field(n, fn):
    """An n x n frame whose pixels are fn(dx, dy), the offset of each pixel's centre from the frame's centre."""
    c = (n - 1) / 2.0
    return [''.join(fn(x - c, y - c) for x in range(n)) for y in range(n)]

def mirror(base):
    return [r[::-1] for r in base]

def recolor(base, mapping):
    return [''.join(mapping.get(c, c) for c in r) for r in base]

# The spark of a wand or spell on attack frames, in the palette's y (light), o and O (deep).
SPARK = rows("""
..y..
.yoy.
yoOoy
.yoy.
..y..
""")

def write(path, palette, frames, ppu=None, pivot=None, frame_extra=None):
    frame_extra = frame_extra or {}
    used = set()
    for name, fr in frames.items():
        w = len(fr[0])
        for i, r in enumerate(fr):
            assert len(r) == w, (name, i, r)
            used.update(r)
    missing = used - set(palette) - {'.', ' '}
    assert not missing, missing
    palette = {k: v for k, v in palette.items() if k in used}
    out = ['{']
    out.append('  "palette": {')
    items = list(palette.items())
    for i, (k, v) in enumerate(items):
        out.append('    %s: "%s"%s' % (json.dumps(k), v, ',' if i + 1 < len(items) else ''))
    out.append('  },')
    if ppu is not None:
        out.append('  "ppu": %s,' % ppu)
    if pivot is not None:
        out.append('  "pivot": [%s, %s],' % tuple(pivot))
    out.append('  "frames": {')
    names = list(frames)
    for n, name in enumerate(names):
        fr = frames[name]
        extra = frame_extra.get(name)
        tail = ',' if n + 1 < len(names) else ''
        body = ',\n'.join('      "%s"' % r for r in fr)
        if extra:
            ex = ''.join(', "%s": %s' % (k, json.dumps(v)) for k, v in extra.items())
            out.append('    "%s": {"rows": [\n%s\n    ]%s}%s' % (name, body, ex, tail))
        else:
            out.append('    "%s": [\n%s\n    ]%s' % (name, body, tail))
    out.append('  }')
    out.append('}')
    text = '\n'.join(out) + '\n'
    json.loads(text)
    with open(path, 'w') as f:
        f.write(text)
