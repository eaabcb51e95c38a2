#!/usr/bin/env bash
# Draws the room tilesets again (assets/rooms/<name>.png and .tsj, one per depth) from their pixel art in
# tools/tileset/make_tilesets.py. Run it after changing a tile there, and commit the images and tilesets with
# the change (a test fails while they are out of date).
#
#   scripts/make-tilesets.sh
set -euo pipefail
REPO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec python3 "$REPO_ROOT/tools/tileset/make_tilesets.py" "$@"
