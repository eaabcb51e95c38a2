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
name="window-test"
# shellcheck source=scripts/window-lib.sh
source "$here/window-lib.sh"

window_enter_display 1 xvfb-run xdotool import -- "$@"
binary="$2"
out="$3"
rm -f "$out/runedash.log" "$out"/*.png
window_start_game "$out/runedash.log" --assets "$root/tests/fixtures/assets" --scene Showcase --trace-ui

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

window_find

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

window_quit
grep -q "runedash: scene Showcase" "$log" || fail "no summary naming the Showcase scene"
echo "window-test: press and release reached the button in a ${WIDTH}x${HEIGHT} window; screenshots in $out"
