#!/usr/bin/env bash
# Builds SDL2, Box2D and zlib for WebAssembly from Debian's source packages.
#
#   scripts/build-web-deps.sh
#
# Result: static libraries, headers and CMake package files in $WEB_DEPS_DIR/prefix
# (default: web-deps/prefix at the repository root; web-deps/ is not committed):
#   lib/libSDL2.a, lib/libSDL2main.a, include/SDL2/, lib/cmake/SDL2/
#   lib/libbox2d.a, include/box2d/, lib/cmake/box2d/
#   lib/libz.a, include/zlib.h, include/zconf.h  (compressed tile data in room maps)
#   include/rapidjson/, include/stb/  (header-only; copied from Debian's rapidjson-dev and libstb-dev so
#                         that the wasm build finds them in the prefix)
#
# Each library is built once per source package version: a stamp file in $WEB_DEPS_DIR/stamps records
# the version, the emcc version and the build options, and a later run skips a library whose stamp
# still matches, and the header-only libraries are copied only when they differ from the copies there, so a
# run with nothing changed leaves the prefix untouched. Build logs are in $WEB_DEPS_DIR/logs. JOBS sets the
# number of parallel compile jobs (default: the number of processors).
#
# The toolchain comes from scripts/install-web-deps.sh. The source packages need a deb-src entry:
# when apt has none, one is added in /etc/apt/sources.list.d/ that copies the existing Debian entries
# (the files already there are not changed). Needs root for that and for `apt-get update`.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_ROOT=$(cd "$SCRIPT_DIR/.." && pwd)
WEB_DEPS_DIR=${WEB_DEPS_DIR:-$REPO_ROOT/web-deps}
JOBS=${JOBS:-$(nproc)}  # parallel compile jobs

# Debian's emcc finds acorn and its other node modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

APT_DIR=/etc/apt
SRC_LIST_NAME=web-deps-src
CURRENT_STEP="starting"

die() {
    echo "build-web-deps: error: $*" >&2
    exit 1
}

note() {
    echo "build-web-deps: $*"
}

on_error() {
    echo "build-web-deps: error: failed while $CURRENT_STEP" >&2
}
trap on_error ERR

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
    SUDO=(sudo)
fi

check_tools() {
    local tool
    for tool in emcc emcmake emmake cmake make dpkg-source apt-get apt-cache awk flock; do
        command -v "$tool" >/dev/null 2>&1 ||
            die "'$tool' not found; run scripts/install-web-deps.sh first"
    done
}

# ---------------------------------------------------------------------------------------------------
# deb-src entry

# Prints deb822 stanzas that copy the enabled Debian "deb" stanzas of the given .sources file with
# Types set to deb-src. A stanza counts as Debian's when all its suites are the release codename or
# codename-something (bookworm, bookworm-updates, bookworm-security); others (third-party
# repositories) are left out because they usually publish no sources.
deb822_to_src() {
    awk -v codename="$2" '
        BEGIN { RS = ""; FS = "\n" }
        {
            is_deb = 0; has_src = 0; enabled = 1; suites_ok = 0; n_suites = 0
            for (i = 1; i <= NF; i++) {
                line = $i
                if (line ~ /^[ \t]*#/) continue
                key = tolower(line); sub(/:.*/, "", key)
                value = line; sub(/^[^:]*:[ \t]*/, "", value)
                if (key == "types") {
                    n = split(value, t, /[ \t]+/)
                    for (j = 1; j <= n; j++) { if (t[j] == "deb") is_deb = 1; if (t[j] == "deb-src") has_src = 1 }
                } else if (key == "enabled" && tolower(value) == "no") {
                    enabled = 0
                } else if (key == "suites") {
                    n = split(value, s, /[ \t]+/); suites_ok = 1
                    for (j = 1; j <= n; j++) {
                        if (s[j] == "") continue
                        n_suites++
                        if (s[j] != codename && index(s[j], codename "-") != 1) suites_ok = 0
                    }
                }
            }
            if (!is_deb || has_src || !enabled || !suites_ok || n_suites == 0) next
            for (i = 1; i <= NF; i++) {
                line = $i
                if (line ~ /^[ \t]*#/) continue
                key = tolower(line); sub(/:.*/, "", key)
                if (key == "types") print "Types: deb-src"; else print line
            }
            print ""
        }' "$1"
}

# Prints one-line "deb-src" entries that copy the Debian "deb" lines of the given .list file.
oneline_to_src() {
    awk -v codename="$2" '
        /^[ \t]*deb[ \t]/ {
            line = $0; sub(/^[ \t]*deb[ \t]+/, "", line)
            rest = line
            if (rest ~ /^\[/) { sub(/^\[[^]]*\][ \t]*/, "", rest) }
            n = split(rest, f, /[ \t]+/)
            suite = f[2]
            if (suite == codename || index(suite, codename "-") == 1) print "deb-src " line
        }' "$1"
}

has_source_index() {
    [[ -n $(source_versions "$1") ]]
}

# Makes sure apt knows the source packages, adding a deb-src entry when there is none.
ensure_deb_src() {
    CURRENT_STEP="setting up the deb-src entry"
    if has_source_index libsdl2 && has_source_index box2d && has_source_index zlib; then
        return 0
    fi
    local codename added=()
    # shellcheck source=/dev/null
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [[ -n $codename ]] || die "cannot tell the Debian release codename from /etc/os-release"

    local deb822_target=$APT_DIR/sources.list.d/$SRC_LIST_NAME.sources
    local oneline_target=$APT_DIR/sources.list.d/$SRC_LIST_NAME.list
    if [[ ! -e $deb822_target && ! -e $oneline_target ]] && ! existing_deb_src "$codename"; then
        local tmp_sources tmp_list f
        tmp_sources=$(mktemp)
        tmp_list=$(mktemp)
        for f in "$APT_DIR"/sources.list.d/*.sources; do
            [[ -f $f ]] || continue
            deb822_to_src "$f" "$codename" >>"$tmp_sources"
        done
        for f in "$APT_DIR"/sources.list "$APT_DIR"/sources.list.d/*.list; do
            [[ -f $f ]] || continue
            oneline_to_src "$f" "$codename" >>"$tmp_list"
        done
        if [[ -s $tmp_sources ]]; then
            "${SUDO[@]}" install -m 644 "$tmp_sources" "$deb822_target"
            added+=("$deb822_target")
        fi
        if [[ -s $tmp_list ]]; then
            "${SUDO[@]}" install -m 644 "$tmp_list" "$oneline_target"
            added+=("$oneline_target")
        fi
        rm -f "$tmp_sources" "$tmp_list"
        [[ ${#added[@]} -gt 0 ]] ||
            die "found no Debian '$codename' entry in $APT_DIR/sources.list{,.d} to copy as deb-src; add a deb-src entry by hand"
        note "added ${added[*]}"
    fi

    note "apt-get update"
    if ! "${SUDO[@]}" apt-get update; then
        if [[ ${#added[@]} -gt 0 ]]; then
            "${SUDO[@]}" rm -f "${added[@]}"
            note "removed ${added[*]} again because apt-get update failed with it"
        fi
        die "apt-get update failed"
    fi
    has_source_index libsdl2 || die "apt knows no source package 'libsdl2' even after adding deb-src"
    has_source_index box2d || die "apt knows no source package 'box2d' even after adding deb-src"
    has_source_index zlib || die "apt knows no source package 'zlib' even after adding deb-src"
}

# True when some enabled deb-src entry for the release is configured already.
existing_deb_src() {
    local codename=$1 f
    for f in "$APT_DIR"/sources.list "$APT_DIR"/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        grep -Eq "^[[:space:]]*deb-src[[:space:]].*[[:space:]]$codename([-[:space:]]|$)" "$f" && return 0
    done
    for f in "$APT_DIR"/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        awk 'BEGIN { RS = "" } { s = tolower($0) }
             s ~ /(^|\n)types:[^\n]*deb-src/ && s !~ /(^|\n)enabled:[ \t]*no/ { found = 1 }
             END { exit !found }' "$f" && return 0
    done
    return 1
}

# Prints the versions of a source package known to apt, one a line.
source_versions() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }'
}

# Prints the newest version of a source package known to apt.
newest_source_version() {
    local best="" v
    while read -r v; do
        if [[ -z $best ]] || dpkg --compare-versions "$v" gt "$best"; then
            best=$v
        fi
    done < <(source_versions "$1")
    [[ -n $best ]] || die "apt knows no source package '$1'"
    echo "$best"
}

# ---------------------------------------------------------------------------------------------------
# Fetching and building

# Downloads and unpacks a source package (once per version); prints the unpacked source folder.
fetch_source() {
    local pkg=$1 version=$2
    local dir=$WEB_DEPS_DIR/src/${pkg}_${version}
    CURRENT_STEP="fetching the source package $pkg $version"
    if [[ ! -e $dir/.unpacked ]]; then
        rm -rf "$dir"
        mkdir -p "$dir"
        note "apt-get source $pkg=$version" >&2
        (cd "$dir" && apt-get source --only-source "$pkg=$version") >"$WEB_DEPS_DIR/logs/$pkg-source.log" 2>&1 ||
            { tail -n 20 "$WEB_DEPS_DIR/logs/$pkg-source.log" >&2; die "apt-get source $pkg=$version failed (log: $WEB_DEPS_DIR/logs/$pkg-source.log)"; }
        touch "$dir/.unpacked"
    fi
    local found=() d
    for d in "$dir"/*/; do
        [[ -d $d ]] && found+=("${d%/}")
    done
    [[ ${#found[@]} -eq 1 ]] || die "expected one unpacked source folder in $dir, found ${#found[@]}"
    echo "${found[0]}"
}

# Runs a command with its output going to the library's log; on failure shows the end of the log.
run_logged() {
    local log=$1
    shift
    echo "+ $*" >>"$log"
    if ! "$@" >>"$log" 2>&1; then
        echo "----- last lines of $log -----" >&2
        tail -n 40 "$log" >&2
        die "$CURRENT_STEP failed (command: $1 ...; full log: $log)"
    fi
}

# Removes the files a previous build of a library installed, so that a newer version does not leave
# stale headers behind.
remove_previous_install() {
    local manifest=$WEB_DEPS_DIR/stamps/$1.installed f
    [[ -f $manifest ]] || return 0
    while IFS= read -r f; do
        [[ $f == "$PREFIX"/* ]] && rm -f "$f"
    done <"$manifest"
    rm -f "$manifest"
}

# Builds one library with CMake unless its stamp is current.
#   build_cmake_lib NAME SOURCE_PACKAGE OUTPUT_LIBRARY CMAKE_ARGS...
build_cmake_lib() {
    local name=$1 pkg=$2 output=$3
    shift 3
    local version stamp expected src build log start configured elapsed
    version=$(newest_source_version "$pkg")
    stamp=$WEB_DEPS_DIR/stamps/${pkg}_${version}.stamp
    expected=$(printf 'source %s %s\nemcc %s\ncmake-args %s\n' "$pkg" "$version" "$EMCC_VERSION" "$*")
    if [[ -f $stamp && -f $PREFIX/lib/$output && $(cat "$stamp") == "$expected" ]]; then
        note "$name: up to date ($pkg $version)"
        return 0
    fi

    src=$(fetch_source "$pkg" "$version")
    build=$WEB_DEPS_DIR/build/$pkg
    log=$WEB_DEPS_DIR/logs/$pkg.log
    : >"$log"
    rm -rf "$build"
    rm -f "$WEB_DEPS_DIR"/stamps/"${pkg}"_*.stamp
    remove_previous_install "$pkg"
    note "$name: building $pkg $version (log: $log)"
    start=$(date +%s)

    CURRENT_STEP="configuring $name"
    run_logged "$log" emcmake cmake -S "$src" -B "$build" \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=OFF \
        "$@"
    configured=$(($(date +%s) - start))
    CURRENT_STEP="building $name"
    run_logged "$log" emmake cmake --build "$build" --parallel "$JOBS"
    CURRENT_STEP="installing $name"
    run_logged "$log" cmake --install "$build"
    [[ -f $PREFIX/lib/$output ]] || die "$name: $PREFIX/lib/$output is missing after install"
    cp "$build/install_manifest.txt" "$WEB_DEPS_DIR/stamps/$pkg.installed"

    elapsed=$(($(date +%s) - start))
    printf '%s\n' "$expected" >"$stamp"
    note "$name: built in ${elapsed}s (configure ${configured}s)"
}

build_sdl2() {
    # The emscripten backends do video (canvas + WebGL renderer), events, touch and timers. Threads are
    # off so that the page needs no SharedArrayBuffer (and no cross-origin isolation headers). Audio is
    # off: SDL's browser output is a deprecated ScriptProcessorNode, and the game feeds an audio worklet
    # of its own (engine/audio/Audio.cpp). Joystick, haptic, sensor and HIDAPI are not used by a touch game,
    # and SDL_LEAN_AND_MEAN drops the software renderer, blitters and YUV code: the browser draws with
    # WebGL from RGBA textures, which need no conversion. The page draws only through the canvas driver, so
    # the dummy and off-screen video drivers (and the EGL code of the latter) are left out.
    build_cmake_lib SDL2 libsdl2 libSDL2.a \
        -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG -DSDL_LEAN_AND_MEAN=1" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
        -DSDL_VIDEO=ON -DSDL_RENDER=ON -DSDL_OPENGLES=ON -DSDL_OPENGL=OFF \
        -DSDL_AUDIO=OFF -DSDL_EVENTS=ON -DSDL_TIMERS=ON -DSDL_FILESYSTEM=ON -DSDL_LOADSO=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
        -DSDL_ATOMIC=ON -DSDL_CPUINFO=ON -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
        -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF
}

build_box2d() {
    # Release optimisation but without NDEBUG: Debian's desktop package keeps Box2D's asserts, and the
    # web build behaves the same way (a world change inside a callback aborts instead of corrupting).
    build_cmake_lib Box2D box2d libbox2d.a \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2" \
        -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

# zlib builds with its own configure script (its CMake files always add a shared library too), in a copy of
# the source because it builds in place. Only the static library and its two headers are installed. Optimised
# for size: it inflates a room's tile data once, at load.
build_zlib() {
    local version stamp expected src build log start installed
    # The version the desktop build links (zlib1g-dev's source), so both builds inflate with the same code;
    # the newest one apt knows when that is not installed or not among the source versions.
    installed=$(dpkg-query -W -f='${source:Version}' zlib1g-dev 2>/dev/null || true)
    if [[ -n $installed ]] && source_versions zlib | grep -qxF "$installed"; then
        version=$installed
    else
        version=$(newest_source_version zlib)
    fi
    stamp=$WEB_DEPS_DIR/stamps/zlib_${version}.stamp
    expected=$(printf 'source zlib %s\nemcc %s\nconfigure --static CFLAGS=-Oz\n' "$version" "$EMCC_VERSION")
    if [[ -f $stamp && -f $PREFIX/lib/libz.a && $(cat "$stamp") == "$expected" ]]; then
        note "zlib: up to date (zlib $version)"
        return 0
    fi
    src=$(fetch_source zlib "$version")
    build=$WEB_DEPS_DIR/build/zlib
    log=$WEB_DEPS_DIR/logs/zlib.log
    : >"$log"
    rm -rf "$build"
    rm -f "$WEB_DEPS_DIR"/stamps/zlib_*.stamp
    remove_previous_install zlib
    note "zlib: building zlib $version (log: $log)"
    start=$(date +%s)
    cp -R "$src" "$build"
    CURRENT_STEP="configuring zlib"
    (cd "$build" && CFLAGS=-Oz run_logged "$log" emconfigure ./configure --static --prefix="$PREFIX")
    CURRENT_STEP="building zlib"
    run_logged "$log" emmake make -C "$build" -j"$JOBS" libz.a
    CURRENT_STEP="installing zlib"
    mkdir -p "$PREFIX/lib" "$PREFIX/include"
    install -m 644 "$build/libz.a" "$PREFIX/lib/libz.a"
    install -m 644 "$build/zlib.h" "$build/zconf.h" "$PREFIX/include/"
    printf '%s\n' "$PREFIX/lib/libz.a" "$PREFIX/include/zlib.h" "$PREFIX/include/zconf.h" \
        >"$WEB_DEPS_DIR/stamps/zlib.installed"
    printf '%s\n' "$expected" >"$stamp"
    note "zlib: built in $(($(date +%s) - start))s"
}

# RapidJSON and stb are header-only: the wasm build uses Debian's headers as they are. They are copied
# into the prefix because the Emscripten toolchain looks for packages and headers only below its find root
# (the prefix) and must not see the rest of /usr/include.
install_header_libs() {
    CURRENT_STEP="copying header-only libraries into the prefix"
    [[ -f /usr/include/rapidjson/reader.h ]] ||
        die "rapidjson-dev is not installed; run scripts/install-web-deps.sh first"
    [[ -f /usr/include/stb/stb_truetype.h ]] ||
        die "libstb-dev is not installed; run scripts/install-web-deps.sh first"
    local copied=0
    copy_tree /usr/include/rapidjson "$PREFIX/include/rapidjson" && copied=1
    copy_tree /usr/include/stb "$PREFIX/include/stb" && copied=1
    if [[ $copied -eq 1 ]]; then
        note "rapidjson, stb: copied"
    else
        note "rapidjson, stb: up to date"
    fi
}

# Copies the folder `from` to `to` (replacing it) unless `to` already holds the same files; the copies keep
# their times, so a build that includes them sees nothing new. True when it copied.
copy_tree() {
    local from=$1 to=$2
    if [[ -d $to ]] && diff -rq "$from" "$to" >/dev/null 2>&1; then
        return 1
    fi
    rm -rf "$to"
    mkdir -p "$(dirname "$to")"
    cp -R --preserve=timestamps "$from" "$to"
}

main() {
    if [[ $# -gt 0 ]]; then
        case "$1" in
        -h | --help)
            sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'
            return 0
            ;;
        *) die "unknown option '$1' (try --help)" ;;
        esac
    fi
    [[ -n $WEB_DEPS_DIR ]] || die "WEB_DEPS_DIR is empty"
    check_tools
    mkdir -p "$WEB_DEPS_DIR"/{src,build,logs,stamps,prefix} || die "cannot create $WEB_DEPS_DIR"
    WEB_DEPS_DIR=$(cd "$WEB_DEPS_DIR" && pwd)
    PREFIX=$WEB_DEPS_DIR/prefix

    # One build at a time in the same folder.
    exec 9>"$WEB_DEPS_DIR/.lock"
    flock 9 || die "cannot lock $WEB_DEPS_DIR/.lock"

    CURRENT_STEP="checking emcc"
    # The whole output is read before taking its first line: `emcc --version | head -n 1` under pipefail
    # fails now and then, when head exits before emcc has written everything and emcc dies of the broken pipe.
    local version_text
    version_text=$(emcc --version 2>&1) || die "emcc does not run; run scripts/install-web-deps.sh"
    EMCC_VERSION=${version_text%%$'\n'*}

    ensure_deb_src
    build_sdl2
    build_box2d
    build_zlib
    install_header_libs
    # scripts/build-web.sh compares this with the script it sits beside, so a prefix built with older options
    # is rebuilt before it goes into a site.
    local digest
    digest=$(sha256sum <"$SCRIPT_DIR/build-web-deps.sh" | cut -d' ' -f1)
    if [[ $(cat "$PREFIX/built-by-script.sha256" 2>/dev/null) != "$digest" ]]; then
        printf '%s\n' "$digest" >"$PREFIX/built-by-script.sha256"
    fi
    note "done: $PREFIX"
}

main "$@"
