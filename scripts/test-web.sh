#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium emulating a phone (tests/web/web-test.js).
#
#   scripts/test-web.sh
#
# Installs the toolchain and Chromium when missing, builds SDL2 and Box2D for wasm unless they are built
# already (web-deps/, kept between runs), builds the site (build-web/site, or $WEB_BUILD_DIR/site as
# scripts/build-web.sh does), installs the test's npm packages (npm ci, from tests/web/package-lock.json)
# and runs the test on that site. Screenshots of every step go to build-web/web-test/ (or
# $WEB_BUILD_DIR/web-test/). Each stage prints how long it took; a second run with nothing changed installs,
# builds and fetches nothing. JOBS sets the number of parallel compile jobs.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_ROOT=$(cd "$SCRIPT_DIR/.." && pwd)
BUILD_DIR=${WEB_BUILD_DIR:-$REPO_ROOT/build-web}

die() {
    echo "test-web: error: $*" >&2
    exit 1
}

stage() {
    local name=$1 start
    shift
    start=$(date +%s)
    echo "test-web: $name"
    "$@" || die "$name failed"
    echo "test-web: $name took $(($(date +%s) - start)) s"
}

# npm ci empties node_modules and fetches everything again, so it runs only when the lock file changed
# since the last install (a copy of it is kept in node_modules).
install_test_packages() {
    local dir=$REPO_ROOT/tests/web
    if cmp -s "$dir/package-lock.json" "$dir/node_modules/.installed-package-lock.json"; then
        echo "test-web: npm packages up to date"
        return 0
    fi
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) &&
        cp "$dir/package-lock.json" "$dir/node_modules/.installed-package-lock.json"
}

run_test() {
    (cd "$REPO_ROOT/tests/web" && node web-test.js --site "$BUILD_DIR/site" --shots "$BUILD_DIR/web-test")
}

run_app_test() {
    (cd "$REPO_ROOT/tests/web" && node app-test.js --site "$BUILD_DIR/site" --shots "$BUILD_DIR/app-test")
}

stage "installing the web toolchain and Chromium" "$SCRIPT_DIR/install-web-deps.sh" --browser
stage "building SDL2 and Box2D for wasm" "$SCRIPT_DIR/build-web-deps.sh"
stage "building the web version" "$SCRIPT_DIR/build-web.sh"
stage "installing the test's npm packages" install_test_packages
stage "running the browser test" run_test
stage "running the installed-app test (offline, update, a slow phone)" run_app_test
