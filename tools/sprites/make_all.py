#!/usr/bin/env python3
"""Rewrites every generated sheet of assets/sprites (or of $SPRITE_OUT)."""
import os
import runpy
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = ["norbert", "darkalot", "sirlove", "wolfgang", "merlin", "cosplayer", "kapukaka", "nene", "monsters",
           "dungeon", "items", "effects", "movers", "ui", "transitions"]

for name in SCRIPTS:
    runpy.run_path(os.path.join(HERE, name + ".py"), run_name="__main__")
