#!/usr/bin/env bash
# Records a short play session in a real 540x960 window on a virtual X display, played with the mouse and
# the keyboard as a desktop player plays (Play on the home screen, the stick dragged up and held, Escape
# for the pause screen, its Home control, Play again), then replays the recording headless with
# --replay-check: every recorded state and the final line must come out the same.
#
#   scripts/window-replay-test.sh RUNEDASH_BINARY [OUTPUT_DIR]
#
# Needs xvfb-run and xdotool (scripts/install-deps.sh installs them); exits 77 (skipped) without them.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
name="window-replay-test"
# shellcheck source=scripts/window-lib.sh
source "$here/window-lib.sh"

window_enter_display 77 xvfb-run xdotool -- "$@"
binary="$2"
out="$3"
replay="$out/window.replay"
rm -rf "$out/runedash.log" "$replay" "$out/save"
mkdir -p "$out/save"
cp "$root/tests/app/fixtures/replays/tutorial-done.sav" "$out/save/sav.sav"
window_start_game "$out/runedash.log" --save-dir "$out/save" --record "$replay"
window_find
sleep 1

# Positions from the window's top-left corner.
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

click 270 795                     # Play
sleep 2
xdotool mousemove --window "$window" 270 660 mousedown 1
sleep 0.3                         # the stick's pivot is where the finger rests
for y in 640 620 600 580 560 540; do
  sleep 0.05
  xdotool mousemove --window "$window" 270 "$y"
done
sleep 2                           # the player walks up
xdotool mouseup 1
sleep 0.5
xdotool key --window "$window" Escape   # the pause screen
sleep 1
click 270 712                     # Home
sleep 2
click 270 795                     # Play again
sleep 3

window_quit

recorded="$(grep '^runedash: scene ' "$log" | tail -n1)"
[ -n "$recorded" ] || fail "no final line"
grep -q '^d ' "$replay" || fail "no touch in the recording"
grep -q '^kd back$' "$replay" || fail "no back key in the recording"
scenes="$(grep -o 'scene=[A-Za-z]*' "$replay" | uniq | tr '\n' ' ')"
[ "$scenes" = "scene=Homescreen scene=GameScene scene=Homescreen scene=GameScene " ] ||
  fail "the session went through $scenes"

replayed="$(SDL_VIDEODRIVER=offscreen "$binary" --headless --replay "$replay" --replay-check 2>&1)" ||
  fail "the headless replay differs: $replayed"
[ "$replayed" = "$recorded" ] || fail "the replay ends with \"$replayed\", the window with \"$recorded\""
echo "window-replay-test: $(grep -c '^digest ' "$replay") recorded states and the final line replay headless"
echo "  $recorded"
