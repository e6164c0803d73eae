#!/usr/bin/env bash
# The Windows build's window under Wine, on a virtual X server, keys typed by xdotool: it opens,
# a few keys give the scripted run's pictures, Ctrl+Q ends it with status 0, and its recording
# replays headless to the window's end picture.
#   tests/app/window_under_wine.sh path/to/wine64 path/to/kolumbra.exe
set -euo pipefail

wine="$1"
exe=$(realpath "$2")
work=$(mktemp -d)
binary="$work/game"
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# The Wine services a run starts (the desktop's explorer.exe) live on after it and would hold the
# test's output open, so that the test never ended: the game writes into files (its errors into
# the one start_game names, or else wine.stderr).
printf '#!/bin/sh\n[ -f /dev/stderr ] || exec 2>>"%s/wine.stderr"\nexec "%s" "%s" "$@" >>"%s/stdout"\n' \
    "$work" "$wine" "$exe" "$work" >"$work/game"
chmod +x "$work/game"

# The game names its screenshot as Windows does (Z:\...\shots\NAME.png, the line ending in
# CR LF); it is in shots/.
eval "windows_$(declare -f screenshot)"
screenshot() {
    local named
    named=$(windows_screenshot)
    named="${named%$'\r'}"
    echo "$work/shots/${named##*\\}"
}
# Without a window manager xdotool finds no focus to give back, and says so at every key.
xdotool() {
    command xdotool "$@" 2>/dev/null
}

reference title "Space"
reference menu "Space Enter"
reference question "Space Enter Enter"
start_game --raw-screenshots --record "$work/session.script" --screenshot "$work/window.png"
sleep 0.8
press space  # the logo cut short
shows title
press Return  # "Start"
shows menu
press Return  # a new game: who begins?
shows question
press ctrl+q
await_end 30
"$binary" --headless --script "$work/session.script" --screenshot "$work/replay.png" ||
    fail "the recording did not replay"
cmp -s "$work/window.png" "$work/replay.png" ||
    fail "the recording replays to another picture than the window's end"
cmp -s "$work/window.png" "$work/question.png" || cmp -s "$work/window.png" "$work/question.blink.png" ||
    fail "the window ended on another picture than the scripted run's"
