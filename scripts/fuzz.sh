#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, the address and undefined-behaviour sanitizers
# (build-fuzz/), and runs each for SECONDS (default 30) on a copy of its seed corpus, tests/fuzz/corpus/NAME.
# It fails on any crash, sanitizer report, input slower than 10 s, or run over 2 GB of memory or a single
# allocation over 512 MB. Inputs found to fail are kept in build-fuzz/findings/NAME.
#
#   scripts/fuzz.sh [SECONDS]      # JOBS sets the parallel compile jobs, FUZZ_BUILD_DIR the build folder
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
JOBS=${JOBS:-$(nproc)}
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
TARGETS=(fuzz-map fuzz-data fuzz-touch fuzz-replay fuzz-save fuzz-options)

start=$(date +%s)
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -g1" "-DCMAKE_C_FLAGS=-O1 -g1" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRUNEDASH_FUZZ=ON -DRUNEDASH_TESTS=OFF \
    -DRUNEDASH_BENCH=OFF >/dev/null
if ! cmake --build "$BUILD" -j"$JOBS" --target "${TARGETS[@]}" >"$BUILD/build.log" 2>&1; then
    tail -n 40 "$BUILD/build.log" >&2
    exit 1
fi
echo "fuzz: build took $(($(date +%s) - start)) s"

status=0
for target in "${TARGETS[@]}"; do
    name=${target#fuzz-}
    corpus="$BUILD/corpus/$name"
    findings="$BUILD/findings/$name"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$findings"
    cp tests/fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
    dict=()
    [ -f "tests/fuzz/$name.dict" ] && dict=("-dict=tests/fuzz/$name.dict")
    log="$BUILD/$name.log"
    if ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$BUILD/tests/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=512 -max_len=65536 -artifact_prefix="$findings/" "${dict[@]}" "$corpus" \
        >"$log" 2>&1; then
        runs=$(grep -oE 'Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' || echo "?")
        echo "fuzz: $name: $runs runs, corpus $(ls "$corpus" | wc -l) inputs, no report"
    else
        status=1
        echo "fuzz: $name: FAILED; the end of $log:" >&2
        tail -n 30 "$log" >&2
    fi
done
exit $status
