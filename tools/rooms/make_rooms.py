#!/usr/bin/env python3
"""Writes the rooms drawn in tools/rooms/depth*.py as Tiled maps in assets/rooms/ (or in the folder given).

    tools/rooms/make_rooms.py [ROOM ...] [--out FOLDER]

The maps are the rooms' source from then on: open them in Tiled to go on editing, and check them with
scripts/check-rooms.sh.
"""
import argparse
import os
import runpy
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

parser = argparse.ArgumentParser()
parser.add_argument("rooms", nargs="*")
parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "assets", "rooms"))
args = parser.parse_args()

rooms = []
for name in sorted(os.listdir(HERE)):
    if name.startswith("depth") and name.endswith(".py"):
        rooms += runpy.run_path(os.path.join(HERE, name))["ROOMS"]
for room in rooms:
    if args.rooms and room.name not in args.rooms:
        continue
    print(os.path.relpath(room.write(args.out)))
