#!/usr/bin/env python3
"""Points every room map at the tileset of its depth (the map property iDifficulty; rooms without one, such as
the test room, keep dungeon.tsj). Only the tileset's file name changes in the map's text, so the file stays as
Tiled saved it. Prints the rooms it changed; with --check, changes nothing and fails if any room needs it.

    python3 tools/tileset/retarget_rooms.py [--check] [MAP.tmj...]      (default: assets/rooms/*.tmj)
"""
import argparse
import glob
import json
import os
import re
import sys

sys.dont_write_bytecode = True
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tilesets import DEPTHS  # noqa: E402

TILESETS = [d["file"] + ".tsj" for d in DEPTHS]


def depth_of(room):
    for p in room.get("properties", []):
        if p.get("name") == "iDifficulty":
            return int(p.get("value", 0))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("maps", nargs="*")
    args = parser.parse_args()
    maps = args.maps or sorted(glob.glob(os.path.join(ROOT, "assets", "rooms", "*.tmj")))
    wrong = []
    for path in maps:
        with open(path) as f:
            text = f.read()
        depth = depth_of(json.loads(text))
        if not 0 <= depth < len(TILESETS):
            continue
        wanted = TILESETS[depth]
        pattern = re.compile(r'("source"\s*:\s*")(%s)(")' % "|".join(re.escape(t) for t in TILESETS))
        changed = pattern.sub(lambda m: m.group(1) + wanted + m.group(3), text)
        if changed == text:
            continue
        wrong.append(path)
        if args.check:
            print("%s: depth %d draws with %s" % (os.path.relpath(path, ROOT), depth, wanted))
        else:
            with open(path, "w") as f:
                f.write(changed)
            print("retarget_rooms: %s now uses %s" % (os.path.relpath(path, ROOT), wanted))
    return 1 if args.check and wrong else 0


if __name__ == "__main__":
    sys.exit(main())
