#!/usr/bin/env bash
# Installs the Debian packages the desktop build, the tests and the headless runs need.
# Installs only what is missing (nothing to do: no root needed); see scripts/apt-packages.sh for the lock
# and for running without root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/apt-packages.sh"

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libbox2d-dev rapidjson-dev libstb-dev zlib1g-dev fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool imagemagick
  tiled python3
  mono-mcs mono-runtime
  clang libclang-rt-14-dev
)

ensure_packages install-deps "${packages[@]}"
