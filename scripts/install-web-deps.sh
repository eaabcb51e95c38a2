#!/usr/bin/env bash
# Installs the Debian packages needed for the WebAssembly build.
#
#   scripts/install-web-deps.sh             Emscripten and the tools to build SDL2 and Box2D for wasm
#   scripts/install-web-deps.sh --browser   also Chromium, its driver and npm, for the browser test
#
# Idempotent: packages already installed are left alone, and `apt-get update` runs only once, and only
# when something has to be installed (root or sudo needed then; see scripts/apt-packages.sh, which also
# waits for a package manager lock held by another process).
#
# Notes for using the toolchain installed here:
#   - Debian's emcc needs NODE_PATH=/usr/share/nodejs to find acorn (node-acorn); build-web-deps.sh and
#     the web build set it.
#   - emcc's .html output fails at -O1 and above: the web build writes its own page and links to .js.
#   - Emscripten "ports" (-sUSE_SDL=2 and friends) download at build time and cannot be used: SDL2 and
#     Box2D are built from Debian's source packages by build-web-deps.sh.
set -euo pipefail

# Packages for compiling C/C++ to wasm and building the dependencies from source.
# dpkg-dev provides dpkg-source, which `apt-get source` uses to unpack the packages. The header-only
# libraries (RapidJSON, stb) are copied into the wasm prefix by build-web-deps.sh.
TOOLCHAIN_PACKAGES=(emscripten binaryen nodejs node-acorn cmake make python3 dpkg-dev xz-utils python3-fonttools
  rapidjson-dev libstb-dev)
# Packages for running the web build in a headless browser. The test's playwright-core comes from npm,
# which some nodejs builds bundle; Debian's own nodejs has it as the separate package npm.
BROWSER_PACKAGES=(chromium chromium-driver)

die() {
    echo "install-web-deps: error: $*" >&2
    exit 1
}

usage() {
    sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'
}

source "$(dirname "${BASH_SOURCE[0]}")/apt-packages.sh"

install_toolchain() {
    ensure_packages install-web-deps "${TOOLCHAIN_PACKAGES[@]}"
    command -v emcc >/dev/null 2>&1 || die "emcc not found after installing emscripten"
    # A first run of emcc sets up its configuration and checks that node can load it.
    NODE_PATH=/usr/share/nodejs emcc --version >/dev/null || die "emcc --version failed"
    echo "install-web-deps: $(NODE_PATH=/usr/share/nodejs emcc --version | head -n 1)"
}

install_browser() {
    ensure_packages install-web-deps "${BROWSER_PACKAGES[@]}"
    command -v chromium >/dev/null 2>&1 || die "chromium not found after installing it"
    if ! command -v npm >/dev/null 2>&1; then
        ensure_packages install-web-deps npm
        command -v npm >/dev/null 2>&1 || die "npm not found after installing it"
    fi
    echo "install-web-deps: $(chromium --version 2>/dev/null | head -n 1)"
}

main() {
    local browser=0 arg
    for arg in "$@"; do
        case "$arg" in
        --browser) browser=1 ;;
        -h | --help)
            usage
            return 0
            ;;
        *) die "unknown option '$arg' (try --help)" ;;
        esac
    done
    install_toolchain
    if [[ $browser -eq 1 ]]; then
        install_browser
    fi
}

main "$@"
