#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: in a window when there is a display, otherwise
# headless (pass your own arguments to override, e.g. --headless --frames 600 --screenshot shot.png).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target runedash
if [ $# -gt 0 ]; then
  exec build/app/runedash "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/runedash
else
  exec build/app/runedash --headless --frames 120
fi
