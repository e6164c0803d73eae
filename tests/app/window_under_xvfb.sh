#!/usr/bin/env bash
# The window host on a virtual X server: the window opens, the logo tune reaches the audio device,
# a key reaches the game, and closing the window ends the program at once with status 0.
#   tests/app/window_under_xvfb.sh path/to/kolumbra
set -euo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    [[ -f "$work/stderr" ]] && cat "$work/stderr" >&2
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/virtual_display.sh"
start_virtual_display "$work" || fail "no virtual display"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" "$binary" 2>"$work/stderr" &
game_pid=$!
window=$(timeout 10 xdotool search --sync --name '^Kolumbra$' | head -n1) ||
    fail "no window named Kolumbra appeared"

sleep 4  # the logo screen and its tune, then the title screen waits for a key
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"
peak=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/speaker.raw" -n stat 2>&1 |
    awk '/Maximum amplitude/ { print $3 }')
awk -v peak="$peak" 'BEGIN { exit !(peak > 0.1) }' || fail "the logo tune was not heard ($peak)"

xdotool key --window "$window" Return  # "Start": the game screen
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the title screen"

start=$(date +%s%N)
xdotool windowclose "$window"
status=0
wait "$game_pid" || status=$?
game_pid=""
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[[ $status -eq 0 ]] || fail "the game ended with status $status after the window closed"
((elapsed_ms < 1000)) || fail "the game took $elapsed_ms ms to end after the window closed"
echo "window opened, tune heard (peak $peak), closed and ended after $elapsed_ms ms"
