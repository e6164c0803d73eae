#!/usr/bin/env bash
# A whole game in the window on a virtual X server: xdotool types the keys of a golden scripted
# run (tests/golden/window_game.script) into the window started at the same time of day, each key
# once the window shows what the scripted run shows at that moment, and at the logo, the title
# screen, the menu, the who-begins question, after every drop and at the end the window's F12
# screenshot must come to equal the scripted run's picture of that moment.
#
# Two things the window does on the real clock are allowed for: where the menu's pointer blinks
# the picture may show it in either phase, and after a drop the picture looked for is the one
# while the player's next move still has its bar full (its first tick comes 0.99 s after the
# computer's stone has landed).
#   tests/app/window_game_under_xvfb.sh path/to/kolumbra path/to/window_game.script
set -euo pipefail

binary=$(realpath "$1")
golden=$(realpath "$2")
start=12:00:00
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

tokens_text=$(script_tokens "$golden")
mapfile -t tokens <<<"$tokens_text"

# The scripted run's picture and state after the first COUNT tokens as NAME.png and NAME.state,
# and its picture a blink later.
scripted_after() {
    local count="$1" name="$2"
    echo "${tokens[*]:0:count}" >"$work/$name.script"
    "$binary" --headless --time "$start" --script "$work/$name.script" \
        --screenshot "$work/$name.png" --state "$work/$name.state" ||
        fail "the scripted run up to token $count"
    echo "${tokens[*]:0:count} wait:$blink_s" >"$work/$name.blink.script"
    "$binary" --headless --time "$start" --script "$work/$name.blink.script" \
        --screenshot "$work/$name.blink.png" || fail "the scripted run up to token $count, blinking"
}

# The moments reported, by the index of the token after which they come.
declare -A moment
drops=0
enters=0
for index in "${!tokens[@]}"; do
    case "${tokens[$index]}" in
        Enter)
            enters=$((enters + 1))
            ((enters == 1)) && moment[$index]=menu || moment[$index]=question
            ;;
        Down)
            drops=$((drops + 1))
            moment[$index]=drop$drops
            ;;
    esac
done
[[ "${tokens[0]}" == wait:3 ]] && moment[0]=title
moment[$((${#tokens[@]} - 1))]=end
scripted_after 0 logo
for index in "${!tokens[@]}"; do
    scripted_after $((index + 1)) "after$index"
done

compared=()
pictures=0
# Waits for the window to show what the scripted run showed as NAME, the pointer in either phase;
# WHAT names the moment, if it is one to report. With --stone, only the rows above the board,
# where the player's stone stands, must match: the move's time bar runs on in the window while
# the scripted run types each key at once.
shows_moment() {
    local only=()
    if [[ "$1" == --stone ]]; then
        only=(--top 48)
        shift
    fi
    local name="$1"
    local what="${2:-picture $name}"
    if ! await_picture "${only[@]}" "$work/$name.png" "$work/$name.blink.png" >/dev/null; then
        cp "$work/last_shot.png" "${TMPDIR:-/tmp}/kolumbra-window-$what.png"
        fail "the window's $what differs from the scripted run's (its last shot is kept at" \
            "${TMPDIR:-/tmp}/kolumbra-window-$what.png)"
    fi
    pictures=$((pictures + 1))
    if [[ -n "${2:-}" ]]; then
        compared+=("$what")
    fi
}

start_game --time "$start" --raw-screenshots
shows_moment logo logo
for index in "${!tokens[@]}"; do
    token="${tokens[$index]}"
    case "$token" in
        wait:*) sleep "${token#wait:}" ;;
        Enter) press Return ;;
        *) press "$token" ;;
    esac
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended after token $((index + 1)) ($token)"
    # A move of the stone is taken once the stone stands still; a drop that ends the game is
    # seen in the end's picture, once its effect is over.
    case "$token" in
        Left | Right) shows_moment --stone "after$index" ;;
        Down) grep -q '^gameOver=1$' "$work/after$index.state" || shows_moment "after$index" "${moment[$index]}" ;;
        *) shows_moment "after$index" "${moment[$index]:-}" ;;
    esac
done
kill "$game_pid"
wait "$game_pid" || true
game_pid=""
echo "the window showed what the scripted run did at each of its $pictures moments, among them:" \
    "${compared[*]}"
