#!/usr/bin/env bash
# Checks that every room can be finished in every variant it can draw: a search over each map's grid from the
# entrance, with the game's own templates, tells whether the exit, every pickup, key, chest, portal, step and
# weight can be reached, whether each portal's element can be had in the room, whether each step can be
# pressed, whether a weight can be pushed where it never reaches a step again, and whether a step's barrier can
# be walked around. Prints one line per problem ("MAP: VARIANT: cell (COLUMN, ROW): WHAT", cells counted as
# the editor counts them) and fails when there is any.
#
#   scripts/check-rooms.sh [MAP.tmj | FOLDER]...    (default: every room of assets/rooms that a scene plays)
#
# BUILD_DIR chooses the build folder (default: build).
set -euo pipefail

REPO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$REPO_ROOT/build}

if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
    cmake -S "$REPO_ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" --target check-rooms -j4 >/dev/null
exec "$BUILD_DIR/tools/roomcheck/check-rooms" --assets "$REPO_ROOT/assets" "$@"
