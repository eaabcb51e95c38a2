#!/usr/bin/env python3
"""Draws the web app's icons from the game's own pixel art: the first skin's front frame, scaled up with
square pixels on the dungeon's dark floor inside a gold frame, like the game's buttons.

    tools/web/make-icons.py OUT_DIR

Writes icon-192.png and icon-512.png (purpose "any": the art fills the square) and icon-maskable-512.png
(purpose "maskable": the art inside the middle 80 %, the zone every launcher's mask keeps), and
apple-touch-icon.png (180 px). Only the standard library is used.
"""

import json
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITE = os.path.join(HERE, "..", "..", "assets", "sprites", "norbert.sprite")
FRAME = "down_0"
BACKGROUND = (0x0B, 0x0A, 0x12)  # the page's theme colour
FLOOR = (0x2A, 0x26, 0x36)
GOLD = (0xF2, 0xB6, 0x3C)
GOLD_DARK = (0x9C, 0x64, 0x1E)


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in pixels[y * size:(y + 1) * size] for c in px) for y in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def draw(size, art_fraction, framed):
    with open(SPRITE, encoding="utf-8") as f:
        sprite = json.load(f)
    palette = {k: hex_colour(v) for k, v in sprite["palette"].items()}
    rows = sprite["frames"][FRAME]
    # The art's bounding box, so it sits in the middle of the icon.
    cells = [(x, y) for y, row in enumerate(rows) for x, ch in enumerate(row) if ch != "."]
    x0 = min(x for x, _ in cells)
    x1 = max(x for x, _ in cells) + 1
    y0 = min(y for _, y in cells)
    y1 = max(y for _, y in cells) + 1
    span = max(x1 - x0, y1 - y0)
    scale = max(1, int(size * art_fraction) // span)
    left = (size - (x1 - x0) * scale) // 2
    top = (size - (y1 - y0) * scale) // 2
    pixels = [BACKGROUND] * (size * size)
    if framed:
        border = max(2, size // 24)
        inset = size // 16
        for y in range(inset, size - inset):
            for x in range(inset, size - inset):
                edge = min(x - inset, y - inset, size - inset - 1 - x, size - inset - 1 - y)
                if edge < border:
                    pixels[y * size + x] = GOLD if edge < border // 2 or y < size // 2 else GOLD_DARK
                else:
                    pixels[y * size + x] = FLOOR
    else:
        pixels = [FLOOR] * (size * size)
    for (x, y) in cells:
        colour = palette[rows[y][x]]
        for dy in range(scale):
            row = (top + (y - y0) * scale + dy) * size
            for dx in range(scale):
                pixels[row + left + (x - x0) * scale + dx] = colour
    return pixels


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, size, fraction, framed in (("icon-192.png", 192, 0.62, True), ("icon-512.png", 512, 0.62, True),
                                          ("icon-maskable-512.png", 512, 0.5, False),
                                          ("apple-touch-icon.png", 180, 0.62, True)):
        write_png(os.path.join(out, name), size, draw(size, fraction, framed))


if __name__ == "__main__":
    main()
