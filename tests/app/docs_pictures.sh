#!/usr/bin/env bash
# The README's pictures are the program's own: each, made anew by its scripted run, must equal
# the one in docs/.
#   tests/app/docs_pictures.sh path/to/kolumbra SOURCE_DIR
set -euo pipefail

binary="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# picture NAME ARGUMENTS...: docs/NAME is what the scripted run with ARGUMENTS shows at its end.
picture() {
    local name="$1"
    shift
    (cd "$source_dir" && "$binary" --headless "$@" --screenshot "$work/$name")
    if ! cmp -s "$work/$name" "$source_dir/docs/$name"; then
        echo "FAILED: docs/$name is not what the program shows; write it anew:" \
            "build/kolumbra --headless $* --screenshot docs/$name" >&2
        failed=1
    fi
}

picture title.png --script docs/title.script
picture game.png --script docs/game.script
picture game-colour-blind.png --script docs/game.script --palette colour-blind
[ "$failed" -eq 0 ] && echo "docs/: the title, the game and the game in the colour-blind palette"
exit "$failed"
