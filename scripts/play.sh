#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: in a window when there is a display. Without one it
# plays a few seconds headless (a tap on Play, then the first room) and writes the last frame to
# build/play.png. Pass your own arguments to run the game with them instead (see build/app/runedash --help).
# JOBS sets the number of parallel compile jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS" --target runedash
if [ $# -gt 0 ]; then
  exec build/app/runedash "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/runedash
fi
shot=$PWD/build/play.png
script=$(mktemp)
trap 'rm -f "$script"' EXIT
printf '0.5 down 1 270 165\n0.6 up 1\n' >"$script"  # the home screen's Play button
build/app/runedash --headless --frames 300 --touch-script "$script" --screenshot "$shot"
echo "play: no display here, so the game ran headless for 5 s; its last frame is $shot"
echo "play: for a window, run scripts/play.sh on a desktop (or under xvfb-run)"
