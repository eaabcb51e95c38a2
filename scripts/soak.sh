#!/usr/bin/env bash
# The long bot run: one simulated hour of play (216000 frames of 1/60 s) by the bot, from the home screen
# through the tutorial and run after run, in a build of the game with the address and undefined-behaviour
# sanitizers (build-asan/, the runedash executable only). It fails on any sanitizer report (a leak at the
# exit included), on a game left stuck paused for a minute, on broken pool invariants (checked after every
# frame) and on memory that grows by more than the bot's bound between the first minute and the end.
#
#   scripts/soak.sh                       # SOAK_FRAMES, SOAK_SEED and SOAK_BUILD_DIR change the defaults
#
# The sanitizer build uses -O1 with line tables only, which builds in about half the time of an optimised
# build with full debug information and still names file and line in every report. The run's output is in
# $SOAK_BUILD_DIR/soak.out and soak.err. JOBS sets the number of parallel compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
BUILD=${SOAK_BUILD_DIR:-build-asan}
FRAMES=${SOAK_FRAMES:-216000}
SEED=${SOAK_SEED:-1}

start=$(date +%s)
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -g1" "-DCMAKE_C_FLAGS=-O1 -g1" \
    -DRUNEDASH_SANITIZE=ON -DRUNEDASH_TESTS=OFF -DRUNEDASH_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target runedash
built=$(date +%s)
echo "soak: sanitizer build took $((built - start)) s"

# A small quarantine keeps the memory figures about the game rather than the sanitizer's own bookkeeping.
status=0
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:quarantine_size_mb=16 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$BUILD/app/runedash" --headless --bot --soak --seed "$SEED" --frames "$FRAMES" \
    >"$BUILD/soak.out" 2>"$BUILD/soak.err" || status=$?
echo "soak: $(tail -n 1 "$BUILD/soak.out")"
if [ "$status" -ne 0 ] || grep -qE 'runtime error|ERROR: (Address|Leak)Sanitizer' "$BUILD/soak.err"; then
    echo "soak: FAILED (exit status $status); the end of $BUILD/soak.err:" >&2
    tail -n 40 "$BUILD/soak.err" >&2
    exit 1
fi
echo "soak: $FRAMES frames played in $(($(date +%s) - built)) s, no sanitizer report"
