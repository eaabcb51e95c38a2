#!/usr/bin/env bash
# How far the bot gets into the dungeon: it plays SEEDS sessions of FRAMES frames each (default 20 seeds of
# one simulated hour, 216000 frames of 1/60 s; headless on the virtual clock, JOBS at a time) and prints the
# rooms cleared per depth, then for every room the clears and the share of the room's time left at its exit
# (lowest, lower quartile, median, upper quartile, highest), which says whether a room's time is tight or slack.
#
#   scripts/bot-rooms.sh                  # BOT_SEEDS, BOT_FRAMES, JOBS and BUILD_DIR change the defaults
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
SEEDS=${BOT_SEEDS:-20}
FRAMES=${BOT_FRAMES:-216000}
JOBS=${JOBS:-8}
[ -x "$BUILD/app/runedash" ] || { echo "bot-rooms: no $BUILD/app/runedash; build first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seq 1 "$SEEDS" | xargs -P "$JOBS" -I{} sh -c \
    '"$1"/app/runedash --headless --bot --bot-rooms --seed "$2" --frames "$3" >"$4/$2.out" 2>"$4/$2.err" ||
     { echo "bot-rooms: seed $2 failed: $(tail -n 1 "$4/$2.err")" >&2; exit 255; }' \
    sh "$BUILD" {} "$FRAMES" "$out"
cat "$out"/*.out | python3 -c '
import collections, re, sys
depths = collections.Counter()
rooms = collections.defaultdict(list)
for line in sys.stdin:
    m = re.match(r"runedash: bot: cleared (\S+) depth (\d+) in ([0-9.]+) of ([0-9.]+) s", line)
    if not m:
        continue
    name, depth, took, given = m.group(1), int(m.group(2)), float(m.group(3)), float(m.group(4))
    depths[depth] += 1
    rooms[(depth, name)].append((max(0.0, 1.0 - took / given) if given > 0 else 0.0, given))
print("rooms cleared by depth: " + " / ".join(str(depths[d]) for d in range(5)))
print("%-16s %5s %6s %6s  %s" % ("room", "depth", "time", "clears", "time left: min q1 median q3 max"))
for (depth, name), clears in sorted(rooms.items()):
    left = sorted(c[0] for c in clears)
    q = lambda f: 100 * left[min(len(left) - 1, int(f * len(left)))]
    print("%-16s %5d %5.0fs %6d  %3.0f%% %3.0f%% %3.0f%% %3.0f%% %3.0f%%" %
          (name, depth, clears[0][1], len(left), 100 * left[0], q(0.25), q(0.5), q(0.75), 100 * left[-1]))
'
