#!/usr/bin/env python3
"""Renders every frame of .sprite files into PNG contact sheets, to look at the pixel art.

    scripts/sprite-preview.py [--scale 8] [--out out/sprite-preview] [--bg dark|light|check] [--columns 6]
                              [--only 'down_*,up_0'] FILE.sprite...

Each frame is drawn scaled up on a grid of cells, with its name under it and a small cross at its pivot.
A second row under the frames shows them at 2x on the dungeon floor colour, roughly as large as on a phone.
Only the standard library is used (the PNG is written through zlib).
"""

import argparse
import fnmatch
import json
import os
import struct
import sys
import zlib

# A 3x5 font for the frame names: one string of 15 bits per character, rows top to bottom.
FONT = {
    'a': "010101111101101", 'b': "110101110101110", 'c': "011100100100011", 'd': "110101101101110",
    'e': "111100110100111", 'f': "111100110100100", 'g': "011100101101011", 'h': "101101111101101",
    'i': "111010010010111", 'j': "001001001101010", 'k': "101101110101101", 'l': "100100100100111",
    'm': "101111111101101", 'n': "110101101101101", 'o': "010101101101010", 'p': "110101110100100",
    'q': "010101101110011", 'r': "110101110101101", 's': "011100010001110", 't': "111010010010010",
    'u': "101101101101111", 'v': "101101101101010", 'w': "101101111111101", 'x': "101101010101101",
    'y': "101101010010010", 'z': "111001010100111", '0': "111101101101111", '1': "010110010010111",
    '2': "110001010100111", '3': "110001010001110", '4': "101101111001001", '5': "111100110001110",
    '6': "011100111101111", '7': "111001010010010", '8': "111101111101111", '9': "111101111001110",
    '_': "000000000000111", '-': "000000111000000", '.': "000000000000010", '/': "001001010100100",
    ' ': "000000000000000",
}

BACKGROUNDS = {
    "dark": ((0x24, 0x22, 0x2e), (0x2a, 0x28, 0x35)),
    "light": ((0xc8, 0xc8, 0xd0), (0xd8, 0xd8, 0xe0)),
    "check": ((0x60, 0x60, 0x68), (0x90, 0x90, 0x98)),
}
FLOOR = (0x3b, 0x35, 0x44)


def parse_color(text):
    if not isinstance(text, str) or len(text) not in (7, 9) or text[0] != '#':
        raise ValueError("bad colour " + repr(text))
    rgba = [int(text[i:i + 2], 16) for i in range(1, len(text), 2)]
    if len(rgba) == 3:
        rgba.append(255)
    return tuple(rgba)


def load_sheet(path):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    palette = {'.': (0, 0, 0, 0), ' ': (0, 0, 0, 0)}
    for key, value in doc.get("palette", {}).items():
        palette[key] = parse_color(value)
    sheet_pivot = doc.get("pivot")
    frames = []
    for name, value in doc["frames"].items():
        rows = value["rows"] if isinstance(value, dict) else value
        pivot = value.get("pivot", sheet_pivot) if isinstance(value, dict) else sheet_pivot
        width = len(rows[0])
        pixels = []
        for y, row in enumerate(rows):
            if len(row) != width:
                raise ValueError("%s: frame %s row %d has %d characters, expected %d" %
                                 (path, name, y, len(row), width))
            line = []
            for x, c in enumerate(row):
                if c not in palette:
                    raise ValueError("%s: frame %s row %d x %d: unknown character %r" % (path, name, y, x, c))
                line.append(palette[c])
            pixels.append(line)
        if pivot is None:
            pivot = (width / 2.0, len(rows) / 2.0)
        frames.append((name, pixels, pivot))
    return frames


class Canvas:
    def __init__(self, width, height, color):
        self.width = width
        self.height = height
        self.data = [bytearray(bytes(color) * width) for _ in range(height)]

    def put(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            r, g, b = color[:3]
            a = color[3] if len(color) > 3 else 255
            row = self.data[y]
            i = x * 3
            if a == 255:
                row[i:i + 3] = bytes((r, g, b))
            elif a > 0:
                for k, c in enumerate((r, g, b)):
                    row[i + k] = (c * a + row[i + k] * (255 - a)) // 255

    def rect(self, x, y, w, h, color):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, color)

    def text(self, x, y, string, color, scale=2):
        for c in string.lower():
            bits = FONT.get(c, FONT[' '])
            for i, bit in enumerate(bits):
                if bit == '1':
                    self.rect(x + (i % 3) * scale, y + (i // 3) * scale, scale, scale, color)
            x += 4 * scale

    def write_png(self, path):
        raw = b"".join(b"\x00" + bytes(row) for row in self.data)

        def chunk(kind, payload):
            body = kind + payload
            return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def render(frames, scale, background, columns):
    margin = 8
    label_h = 16
    cell_w = max(max(len(p[0]) for _, p, _ in frames) * scale, 120)
    cell_h = max(len(p) for _, p, _ in frames) * scale
    small = 2
    small_w = max(len(p[0]) for _, p, _ in frames) * small
    small_h = max(len(p) for _, p, _ in frames) * small
    columns = min(columns, len(frames))
    rows = (len(frames) + columns - 1) // columns
    width = margin + columns * (cell_w + margin)
    grid_h = rows * (cell_h + label_h + margin)
    height = margin + grid_h + small_h * ((len(frames) * (small_w + 4)) // max(width, 1) + 1) + 2 * margin + 8
    canvas = Canvas(width, height, (0x14, 0x14, 0x1a))
    check_a, check_b = BACKGROUNDS[background]
    for index, (name, pixels, pivot) in enumerate(frames):
        cx = margin + (index % columns) * (cell_w + margin)
        cy = margin + (index // columns) * (cell_h + label_h + margin)
        # Checkerboard of one square per sprite pixel, so transparency and pixel counts show.
        for y in range(cell_h // scale):
            for x in range(cell_w // scale):
                canvas.rect(cx + x * scale, cy + y * scale, scale, scale, check_a if (x + y) % 2 else check_b)
        for y, line in enumerate(pixels):
            for x, color in enumerate(line):
                if color[3]:
                    canvas.rect(cx + x * scale, cy + y * scale, scale, scale, color)
        px = cx + int(round(pivot[0] * scale))
        py = cy + int(round(pivot[1] * scale))
        for d in range(-3, 4):
            canvas.put(px + d, py, (255, 0, 255))
            canvas.put(px, py + d, (255, 0, 255))
        canvas.text(cx, cy + cell_h + 3, name, (0xe0, 0xe0, 0xe0))
    # The phone-size strip.
    x = margin
    y = margin + grid_h + margin
    canvas.rect(0, y - 4, width, height - y + 4, FLOOR)
    for name, pixels, pivot in frames:
        w = len(pixels[0]) * small
        if x + w > width - margin:
            x = margin
            y += small_h + 4
        for yy, line in enumerate(pixels):
            for xx, color in enumerate(line):
                if color[3]:
                    canvas.rect(x + xx * small, y + yy * small, small, small, color)
        x += w + 4
    return canvas


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--scale", type=int, default=8)
    parser.add_argument("--out", default="out/sprite-preview")
    parser.add_argument("--bg", choices=sorted(BACKGROUNDS), default="dark")
    parser.add_argument("--columns", type=int, default=6)
    parser.add_argument("--only", default="", help="comma-separated name patterns (fnmatch) of the frames to show")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    status = 0
    for path in args.files:
        try:
            frames = load_sheet(path)
        except (ValueError, KeyError, json.JSONDecodeError) as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            status = 1
            continue
        if args.only:
            patterns = args.only.split(",")
            frames = [f for f in frames if any(fnmatch.fnmatchcase(f[0], p) for p in patterns)]
            if not frames:
                print("%s: no frame matches %s" % (path, args.only), file=sys.stderr)
                status = 1
                continue
        out = os.path.join(args.out, os.path.splitext(os.path.basename(path))[0] + ".png")
        render(frames, args.scale, args.bg, args.columns).write_png(out)
        print(out)
    return status


if __name__ == "__main__":
    sys.exit(main())
