#!/usr/bin/env bash
# Writes the expected outputs of every golden script anew, after a change that is meant to
# change them; review the difference (git diff tests/golden) before committing it.
#   tests/golden/regenerate.sh path/to/kolumbra
set -euo pipefail

if [[ $# -ne 1 || ! -x "$1" ]]; then
    echo "usage: $0 path/to/kolumbra" >&2
    exit 2
fi
binary=$(realpath "$1")
golden=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=golden_run.sh
source "$golden/golden_run.sh"
for script in "$golden"/*.script; do
    golden_run "$binary" "$script" "$golden"
    rm "$golden/$(basename "$script" .script).png"
    echo "regenerated $(basename "$script" .script)"
done
