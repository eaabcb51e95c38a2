#!/usr/bin/env bash
# Builds the web version (WebAssembly) and assembles the site.
#
#   scripts/build-web.sh [--debug]
#
# Build folder: build-web/ (or $WEB_BUILD_DIR). The site, ready to serve as static files, is written to
# build-web/site/: index.html, page.js, runedash.css, runedash.js, runedash.wasm, runedash.data.
# --debug builds without optimisation and with assertions, for a readable stack in the browser console.
#
# Needs the toolchain (scripts/install-web-deps.sh) and SDL2 and Box2D built for wasm
# (scripts/build-web-deps.sh); run those first. Prints the gzipped sizes of what a phone downloads. JOBS
# sets the number of parallel compile jobs (default: the number of processors).
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_ROOT=$(cd "$SCRIPT_DIR/.." && pwd)
WEB_DEPS_DIR=${WEB_DEPS_DIR:-$REPO_ROOT/web-deps}
BUILD_DIR=${WEB_BUILD_DIR:-$REPO_ROOT/build-web}
JOBS=${JOBS:-$(nproc)}

# Debian's emcc finds acorn and its other node modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

die() {
    echo "build-web: error: $*" >&2
    exit 1
}

usage() {
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
}

build_type=MinSizeRel
# The size budget of runedash.wasm + runedash.js, gzipped (see the check at the end).
WEB_SIZE_BUDGET_DEFAULT_KIB=428
for arg in "$@"; do
    case "$arg" in
    --debug) build_type=Debug ;;
    -h | --help)
        usage
        exit 0
        ;;
    *) die "unknown option '$arg' (try --help)" ;;
    esac
done

for tool in emcc emcmake cmake gzip; do
    command -v "$tool" >/dev/null 2>&1 || die "'$tool' not found; run scripts/install-web-deps.sh first"
done
PREFIX=$WEB_DEPS_DIR/prefix
for f in lib/libSDL2.a lib/libbox2d.a lib/libz.a include/rapidjson/reader.h include/stb/stb_truetype.h; do
    [[ -f $PREFIX/$f ]] || die "$PREFIX/$f is missing; run scripts/build-web-deps.sh first"
done
# The libraries' build options live in scripts/build-web-deps.sh: a prefix it built before they changed
# would make a site other than this checkout's.
[[ $(cat "$PREFIX/built-by-script.sha256" 2>/dev/null) == $(sha256sum <"$SCRIPT_DIR/build-web-deps.sh" | cut -d' ' -f1) ]] ||
    die "$PREFIX was built by another version of scripts/build-web-deps.sh; run it again (it rebuilds only what changed)"

# The JavaScript optimiser for the page glue (emcc --closure 1), from the npm registry at the version in
# tools/web/package-lock.json. npm ci runs only when the lock file changed since the last install.
install_closure() {
    local dir=$REPO_ROOT/tools/web
    if ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.installed-package-lock.json"; then
        command -v npm >/dev/null 2>&1 || die "'npm' not found; run scripts/install-web-deps.sh first"
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) ||
            die "installing the JavaScript optimiser (npm ci in tools/web) failed"
        cp "$dir/package-lock.json" "$dir/node_modules/.installed-package-lock.json"
    fi
    export EM_CLOSURE_COMPILER=$dir/node_modules/google-closure-compiler-linux/compiler
}
if [[ $build_type != Debug ]]; then
    install_closure
fi

if [[ -f $BUILD_DIR/CMakeCache.txt ]] && ! grep -q '^CMAKE_TOOLCHAIN_FILE:.*Emscripten\.cmake' "$BUILD_DIR/CMakeCache.txt"; then
    die "$BUILD_DIR was configured without the Emscripten toolchain; remove it or set WEB_BUILD_DIR"
fi
emcmake cmake -S "$REPO_ROOT" -B "$BUILD_DIR" \
    -DCMAKE_BUILD_TYPE="$build_type" \
    -DRUNEDASH_WEB_CLOSURE="$([[ $build_type != Debug ]] && echo ON || echo OFF)" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DRUNEDASH_TESTS=OFF -DRUNEDASH_BENCH=OFF -DRUNEDASH_SANITIZE=OFF >/dev/null ||
    die "configuring $BUILD_DIR failed"
cmake --build "$BUILD_DIR" --target runedash --parallel "$JOBS" || die "building the web version failed"

SITE=$BUILD_DIR/site
rm -rf "$SITE"
mkdir -p "$SITE"
cp "$REPO_ROOT"/web/index.html "$REPO_ROOT"/web/page.js "$REPO_ROOT"/web/runedash.css \
    "$REPO_ROOT"/web/manifest.webmanifest "$SITE"/
for f in runedash.js runedash.wasm runedash.data; do
    [[ -f $BUILD_DIR/app/$f ]] || die "$BUILD_DIR/app/$f was not produced"
    cp "$BUILD_DIR/app/$f" "$SITE/"
done
python3 "$REPO_ROOT/tools/web/make-icons.py" "$SITE/icons" || die "drawing the app icons failed"

# The service worker caches exactly these files, under a version that is a digest of them all, so any
# change to any file is a new version.
site_files=(./ $(cd "$SITE" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort))
version=$(cd "$SITE" && find . -type f ! -name sw.js -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
file_list=$(printf "'%s', " "${site_files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${file_list%, }]|" "$REPO_ROOT/web/sw.js" >"$SITE/sw.js"

gz_size() { gzip -9 -c "$1" | wc -c; }
kib() { awk -v b="$1" 'BEGIN { printf "%.1f KiB", b / 1024 }'; }
js=$(gz_size "$SITE/runedash.js")
wasm=$(gz_size "$SITE/runedash.wasm")
data=$(gz_size "$SITE/runedash.data")
page=$(($(gz_size "$SITE/index.html") + $(gz_size "$SITE/page.js") + $(gz_size "$SITE/runedash.css")))
echo "build-web: site in $SITE ($build_type, version $version)"
echo "build-web: gzipped: runedash.wasm $(kib "$wasm"), runedash.js $(kib "$js"), wasm+js $(kib $((wasm + js)));" \
    "runedash.data $(kib "$data"); page $(kib "$page")"
# What a phone downloads before the first frame may not grow past the budget unnoticed: an optimised
# build over it fails here (and so in CI). Raise it only on purpose, with the reason in the commit.
if [[ $build_type != Debug ]]; then
    budget_kib=${WEB_SIZE_BUDGET_KIB:-$WEB_SIZE_BUDGET_DEFAULT_KIB}
    ((wasm + js <= budget_kib * 1024)) ||
        die "wasm+js is $(kib $((wasm + js))) gzipped, over the budget of $budget_kib KiB (WEB_SIZE_BUDGET_KIB)"
fi
