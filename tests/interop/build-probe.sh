#!/usr/bin/env bash
# Builds the BinaryFormatter probe (SaveDataProbe.cs) into OUT/current, OUT/older and OUT/newer, each an
# assembly named Assembly-CSharp with that version of the SaveData class. Run once per test run, before the
# interop tests; fails when Mono is missing, since without it the save file's compatibility goes unchecked.
set -euo pipefail
src=$1
out=$2
for tool in mcs mono; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "build-probe: $tool not found; scripts/install-deps.sh installs mono-mcs and mono-runtime" >&2
        exit 1
    fi
done
rm -rf "$out"
for version in current older newer; do
    mkdir -p "$out/$version"
    define=()
    [[ $version == current ]] || define=("-define:${version^^}")
    mcs -nologo -warnaserror "${define[@]}" -out:"$out/$version/Assembly-CSharp.exe" "$src"
done
