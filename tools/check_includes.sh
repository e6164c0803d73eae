#!/usr/bin/env bash
# The game code's include rule: src/core, src/opponent, src/player and src/screens include only
# headers of platform/, core/, screens/, opponent/ and player/ and of the standard library, never
# SDL, a host or the program's entry, so that the game runs on any host.
#   tools/check_includes.sh [SOURCE_DIR]   prints each breach and fails when there is one
set -euo pipefail

source_dir="${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
cd "$source_dir"
breaches=$(grep -rnE '^[[:space:]]*#[[:space:]]*include' src/core src/opponent src/player src/screens \
    2>/dev/null |
    grep -vE '#[[:space:]]*include[[:space:]]*"(platform|core|screens|opponent|player)/[^"]+"' |
    grep -vE '#[[:space:]]*include[[:space:]]*<[a-z_]+>' || true)
if [[ -n "$breaches" ]]; then
    echo "$breaches"
    echo "game code may include only platform/, core/, screens/, opponent/ and player/ headers" \
        "and the standard library: move what needs a host behind platform/host.h" >&2
    exit 1
fi
