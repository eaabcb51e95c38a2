#!/usr/bin/env bash
# Plays the Showcase test scene (tests/fixtures/assets) in a real 540x960 window on a virtual X display,
# presses and releases its "Press me" button with the mouse, and checks that the button's press and release
# handlers ran (the game's --trace-ui lines) and that the game then quits cleanly. Screenshots of the window
# while pressed and after the release go to the output folder.
#
#   scripts/window-test.sh RUNEDASH_BINARY [OUTPUT_DIR]
#
# Needs xvfb-run, xdotool and ImageMagick's import (scripts/install-deps.sh installs them).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"

if [ "${1:-}" != "--inside" ]; then
  binary="${1:?usage: window-test.sh RUNEDASH_BINARY [OUTPUT_DIR]}"
  out="${2:-$PWD/window-test}"
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "window-test: $tool is missing (run scripts/install-deps.sh)" >&2; exit 1; }
  done
  mkdir -p "$out"
  exec xvfb-run -a -s "-screen 0 1024x1200x24" "$0" --inside "$binary" "$out"
fi

binary="$2"
out="$3"
log="$out/runedash.log"
rm -f "$log" "$out"/*.png

# A real window on the virtual display; no sound card is needed.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

"$binary" --assets "$root/tests/fixtures/assets" --scene Showcase --trace-ui >"$log" 2>&1 &
game=$!
cleanup() { kill "$game" 2>/dev/null || true; }
trap cleanup EXIT

fail() {
  echo "window-test: $*" >&2
  echo "--- game output ---" >&2
  cat "$log" >&2 || true
  exit 1
}

# Waits up to $2 seconds for the log to contain $1.
wait_for_log() {
  local pattern="$1" seconds="$2" i
  for ((i = 0; i < seconds * 10; i++)); do
    grep -q -- "$pattern" "$log" && return 0
    kill -0 "$game" 2>/dev/null || fail "the game exited while waiting for \"$pattern\""
    sleep 0.1
  done
  return 1
}

window=""
for ((i = 0; i < 200; i++)); do
  window="$(xdotool search --onlyvisible --name '^Runedash$' 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  kill -0 "$game" 2>/dev/null || fail "the game exited before its window appeared"
  sleep 0.1
done
[ -n "$window" ] || fail "no Runedash window after 20 s"

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 540 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 540x960"
# Let the first frames draw.
sleep 1

# The button sits at the bottom centre: 320x120 pixels, 120 pixels above the bottom edge; its centre is at
# (270, 180) from the bottom left, which is (270, 780) from the window's top left.
xdotool mousemove --window "$window" 270 780
sleep 0.3
xdotool mousedown 1
wait_for_log "press Canvas/PressMe" 5 || fail "the button's press handler did not run"
sleep 0.5
import -window root "$out/window-pressed.png"
xdotool mouseup 1
wait_for_log "release Canvas/PressMe" 5 || fail "the button's release handler did not run"
sleep 0.5
import -window root "$out/window-released.png"

# The window shows a picture (not one flat colour), and the held button's "Pressed!" label is gone after the
# release.
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
colours="$(convert "$out/window-pressed.png" -crop "$crop" +repage -format %k info:)"
[ "$colours" -gt 100 ] || fail "the window shows only $colours colours"
changed="$(compare -metric AE -crop "$crop" "$out/window-pressed.png" "$out/window-released.png" null: 2>&1 || true)"
[ "${changed%% *}" -gt 500 ] 2>/dev/null || fail "the window did not change after the release ($changed pixels)"

# Closing: SDL turns the termination signal into a quit request, and the game ends with its summary.
kill -TERM "$game"
for ((i = 0; i < 100; i++)); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
  kill -KILL "$game"
  fail "the game did not quit within 10 s of the termination signal"
fi
status=0
wait "$game" || status=$?
trap - EXIT
[ "$status" = 0 ] || fail "the game exited with status $status"
grep -q "runedash: scene Showcase" "$log" || fail "no summary naming the Showcase scene"
echo "window-test: press and release reached the button in a ${WIDTH}x${HEIGHT} window; screenshots in $out"
