#!/usr/bin/env bash
# Records the play sessions kept in tests/app/fixtures/replays again, after a change to the game's content
# or rules that changes how they play (the test ReplayAppTest.TheKeptRecordingsStillPlayAsRecorded says so).
# Each session is a touch script played headless from a saved progress, recorded with --record.
#
#   scripts/record-replays.sh [RUNEDASH_BINARY]      (default: build/app/runedash)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$root/build/app/runedash}"
dir="$root/tests/app/fixtures/replays"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# record NAME SAVE ARGS...: plays ARGS headless from a copy of the save file SAVE into NAME.replay.
record() {
  local name="$1" save="$2"
  shift 2
  rm -rf "$work/save" && mkdir "$work/save" && cp "$dir/$save" "$work/save/sav.sav"
  "$binary" --headless --save-dir "$work/save" "$@" --record "$dir/$name.replay"
}

# Home, the tutorial, a run with a revival to its game over, home, the closet and the next run (see
# Session.touch).
record Session tutorial-done.sav --seed 1 --frames 5400 --ad-mode rewardedVideo=finish \
  --touch-script "$dir/Session.touch"
