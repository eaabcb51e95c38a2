#!/usr/bin/env bash
# Redraws the image of every room tileset (assets/rooms/*.tsj) from the sprites, so that the room editor shows
# the tiles as the game draws them. Run it after changing a tile's "sprite" property or a sprite that a tileset
# uses, and commit the images with the change (a test fails while an image is out of date).
#
#   scripts/make-tilesets.sh [BUILD_DIR]      (default: build)
set -euo pipefail

REPO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${1:-$REPO_ROOT/build}

if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
    cmake -S "$REPO_ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" --target tileset-image -j4 >/dev/null
shopt -s nullglob
tilesets=("$REPO_ROOT"/assets/rooms/*.tsj)
if [[ ${#tilesets[@]} -eq 0 ]]; then
    echo "make-tilesets: no tilesets in assets/rooms" >&2
    exit 1
fi
"$BUILD_DIR/tools/tileset/tileset-image" "$REPO_ROOT/assets/sprites" "${tilesets[@]}"
