#!/usr/bin/env bash
# The X server dies under a recording window, at the title screen (the game waits for a key) and
# during the logo (the game draws and plays its tune): the program says one line of its own,
# ends with status 1, and has written its --state, its --screenshot and the recording's last
# line, which replays headless to the same state and picture.
#   tests/app/display_gone_under_xvfb.sh path/to/kolumbra
set -euo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

reference title x

# gone_at NAME KEYS...: the server killed once the window has taken the keys (NAME the moment).
report=()
gone_at() {
    local name="$1"
    shift
    start_game --raw-screenshots --record "$work/$name.script" --state "$work/$name.state" \
        --screenshot "$work/$name.png"
    "$@"
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    local status=0
    timeout 30 tail --pid="$game_pid" -f /dev/null || fail "$name: the game did not end"
    wait "$game_pid" || status=$?
    game_pid=""
    [[ $status -eq 1 ]] || fail "$name: the game ended with status $status"
    local said
    said=$(grep -v 'screenshot saved to' "$work/stderr" || true)
    [[ "$said" == "kolumbra: the display went away" ]] ||
        fail "$name: stderr was not our one line: $said"
    "$binary" --headless --script "$work/$name.script" --state "$work/$name.replay.state" \
        --screenshot "$work/$name.replay.png" || fail "$name: the recording did not replay"
    diff -u "$work/$name.state" "$work/$name.replay.state" ||
        fail "$name: the replay ends in another state than the window's"
    cmp -s "$work/$name.png" "$work/$name.replay.png" ||
        fail "$name: the replay ends on another picture than the window's"
    report+=("$name")
    start_virtual_display "$work" || fail "no virtual display"
}

at_title() {
    press x
    shows title
}
during_logo() {
    # The logo's tune plays for seconds: a moment within it.
    sleep 0.3
}
game_env=(SDL_AUDIODRIVER=dummy)
gone_at at_title at_title
gone_at during_logo during_logo
echo "the display went away at: ${report[*]}; each time one line, status 1, the outputs written" \
    "and the recording replaying to them"
