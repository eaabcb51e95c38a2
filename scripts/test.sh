#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (CTest), the bot soak under the
# sanitizers (scripts/soak.sh), then the browser test.
# JOBS sets the number of parallel compile jobs and tests (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export JOBS
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS"
# An hour of bot play under the sanitizers (measured on 2 busy cores: about 6 minutes to build, 4.5 to run).
scripts/soak.sh
# Every reader's fuzz target for 20 s each (about 4 minutes to build and 2 to run on 2 cores).
scripts/fuzz.sh 20
scripts/test-web.sh
