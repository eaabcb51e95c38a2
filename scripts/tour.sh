#!/usr/bin/env bash
# A tour of the game's content for a look at a glance: renders every room that a scene plays, whole, in each
# variant combination it can draw, and the screens (home, closet, pause, game over, revival, the tutorial's
# first room), headlessly, then lays them out as contact sheets with ImageMagick's montage:
#
#   build/tour/depth-0.png ... depth-4.png   the game scene's rooms of each depth
#   build/tour/tutorial.png                  the tutorial's rooms
#   build/tour/screens.png                   the screens
#   build/tour/shots/                        every picture on its own
#
#   scripts/tour.sh [MAX_VARIANTS]      (default 8 variant combinations a room at most, the first ones)
#
# BUILD_DIR chooses the build folder (default: build), JOBS the runs at once (default: processors, up to 8).
set -euo pipefail

REPO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$REPO_ROOT/build}
MAX_VARIANTS=${1:-8}
JOBS=${JOBS:-$(nproc)}
((JOBS <= 8)) || JOBS=8
OUT=$BUILD_DIR/tour
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
SHOTS=$OUT/shots

die() {
    echo "tour: $*" >&2
    exit 1
}
[[ $MAX_VARIANTS =~ ^[1-9][0-9]*$ ]] || die "MAX_VARIANTS must be a number from 1"
command -v montage >/dev/null || die "ImageMagick's montage is missing: run scripts/install-deps.sh"
command -v python3 >/dev/null || die "python3 is missing: run scripts/install-deps.sh"
[[ -f $FONT ]] || die "the DejaVu font is missing: run scripts/install-deps.sh"

if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
    cmake -S "$REPO_ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" --target runedash -j"$JOBS" >/dev/null
GAME=$BUILD_DIR/app/runedash
rm -rf "$OUT"
mkdir -p "$SHOTS"

# The rooms each scene plays, with their depth: "SHEET MAP" lines (SHEET depth-N or tutorial).
python3 - "$REPO_ROOT/assets" >"$OUT/rooms.txt" <<'EOF'
import json, os, sys
assets = sys.argv[1]
def rooms(node):
    if isinstance(node, dict):
        if isinstance(node.get("room"), str):
            yield node["room"]
        for child in node.get("children", []):
            yield from rooms(child)
seen = set()
for scene, sheet in (("Tutorial", "tutorial"), ("GameScene", None)):
    with open(os.path.join(assets, "scenes", scene + ".json")) as f:
        data = json.load(f)
    for name in (r for o in data.get("objects", []) for r in rooms(o)):
        if name in seen:
            continue
        seen.add(name)
        path = os.path.join(assets, "rooms", name + ".tmj")
        with open(path) as f:
            props = {p["name"]: p.get("value") for p in json.load(f).get("properties", [])}
        print(sheet or "depth-%d" % props.get("iDifficulty", 0), path)
EOF
[[ -s $OUT/rooms.txt ]] || die "no scene plays any room"

# One room: its first variant tells how many there are; the others follow, up to MAX_VARIANTS.
shoot_room() {
    local sheet=$1 map=$2 name out count v
    name=$(basename "$map" .tmj)
    v=0
    count=1
    while ((v < count && v < MAX_VARIANTS)); do
        out=$(timeout 60 "$GAME" --headless --room "$map" --whole-room --variant "$v" --frames 3 \
            --screenshot "$SHOTS/$sheet-$name-$(printf %02d "$v").png") || die "$name variant $v: $out"
        if [[ $out =~ variant\ [0-9]+\ of\ ([0-9]+)(\ \((.*)\))? ]]; then
            count=${BASH_REMATCH[1]}
            echo "$name ${BASH_REMATCH[3]:-}" >"$SHOTS/$sheet-$name-$(printf %02d "$v").txt"
        else
            die "$name: no variant in the summary: $out"
        fi
        v=$((v + 1))
    done
    ((count <= MAX_VARIANTS)) || echo "tour: $name draws $count variant combinations; the first $MAX_VARIANTS are shown"
}
export -f shoot_room die
export GAME SHOTS MAX_VARIANTS
xargs -P "$JOBS" -L 1 bash -c 'shoot_room "$0" "$1"' <"$OUT/rooms.txt"

# The screens, each with its caption.
screen() {
    local file=$1 caption=$2
    shift 2
    timeout 60 "$GAME" --headless --frames 90 --screenshot "$SHOTS/screen-$file.png" "$@" >/dev/null ||
        die "screen $file failed"
    echo "$caption" >"$SHOTS/screen-$file.txt"
}
cat >"$OUT/closet.touch" <<'EOF'
coords top-left
# The closet's arrow to the next skin, twice: a skin not bought yet, with its price.
0.5 down 1 475 387
0.6 up 1
0.9 down 1 475 387
1.0 up 1
EOF
screen 1-home "Home screen" --scene Homescreen
screen 2-closet "Closet: a skin for sale" --scene Homescreen --touch-script "$OUT/closet.touch"
screen 3-tutorial "Tutorial, first room" --scene Tutorial
screen 4-game "Game, first room" --scene GameScene
screen 5-pause "Pause" --scene GameScene --show-screen pause
screen 6-gameover "Game over" --scene GameScene --show-screen gameover
screen 7-revival "Revival window" --scene GameScene --show-screen revival

# Contact sheets: each picture at half size with its caption under it.
sheet() {
    local name=$1 file=$2 args=() png
    for png in "$SHOTS/$name"-*.png; do
        [[ -f $png ]] || continue
        args+=(-label "$(cat "${png%.png}.txt")" "$png")
    done
    ((${#args[@]} > 0)) || return 0
    montage -background '#1b1718' -fill '#e8e0d0' -font "$FONT" -pointsize 14 -geometry 270x480+6+6 -tile 6x \
        "${args[@]}" "$OUT/$file.png"
    echo "tour: wrote $OUT/$file.png ($((${#args[@]} / 3)) pictures)"
}
for name in $(cut -d' ' -f1 "$OUT/rooms.txt" | sort -u); do
    sheet "$name" "$name"
done
sheet screen screens
