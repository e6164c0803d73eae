#!/usr/bin/env bash
# Runs one golden script and compares its state, tones and screenshot with the expected ones
# beside it. A screenshot that differs is kept for a look.
#   tests/golden/check.sh path/to/kolumbra tests/golden/NAME.script
set -euo pipefail

binary=$(realpath "$1")
script=$(realpath "$2")
golden=$(dirname "$script")
name=$(basename "$script" .script)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=golden_run.sh
source "$golden/golden_run.sh"
golden_run "$binary" "$script" "$work"

same=1
diff -u "$golden/$name.state" "$work/$name.state" || same=0
diff -u "$golden/$name.tones" "$work/$name.tones" || same=0
if ! cmp -s "$golden/$name.png.sha256" "$work/$name.png.sha256"; then
    kept="${TMPDIR:-/tmp}/kolumbra-golden-$name.png"
    mv "$work/$name.png" "$kept"
    echo "the screenshot differs (sha256 $(cat "$work/$name.png.sha256")); it is kept at $kept"
    same=0
fi
if [[ $same -eq 0 ]]; then
    echo "golden run $name differs; if the change is intended: tests/golden/regenerate.sh $1"
    exit 1
fi
