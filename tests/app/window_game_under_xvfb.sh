#!/usr/bin/env bash
# A whole game in the window on a virtual X server: xdotool types the keys of a golden scripted
# run (tests/golden/window_game.script) into the window started at the same time of day, and at
# the logo, the title screen, the menu, the who-begins question, after every drop and at the
# end the window's F12 screenshot must equal the scripted run's picture of that moment.
#
# Two things the window does on the real clock are allowed for: where the menu's pointer blinks
# the picture may show it in either phase, and after a drop the shot is taken while the player's
# next move still has its bar full (its first tick comes 0.99 s after the computer's stone has
# landed, which the scripted run's tones tell).
#   tests/app/window_game_under_xvfb.sh path/to/kolumbra path/to/window_game.script
set -euo pipefail

binary=$(realpath "$1")
golden=$(realpath "$2")
start=12:00:00
# The menu's pointer stays in each colour for three clock ticks.
blink_s=0.165
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

read -r -a tokens <<<"$(sed 's/#.*//' "$golden" | tr -s ' \t\r\n' ' ')"

# The scripted run's picture, state and tones after the first COUNT tokens, and its picture a
# blink later.
reference() {
    local count="$1" name="$2"
    echo "${tokens[*]:0:count}" >"$work/$name.script"
    "$binary" --headless --time "$start" --script "$work/$name.script" \
        --screenshot "$work/$name.png" --state "$work/$name.state" --tones "$work/$name.tsv" ||
        fail "the scripted run up to token $count"
    echo "${tokens[*]:0:count} wait:$blink_s" >"$work/$name.blink.script"
    "$binary" --headless --time "$start" --script "$work/$name.blink.script" \
        --screenshot "$work/$name.blink.png" || fail "the scripted run up to token $count, blinking"
}

# The moments compared, by the index of the token after which they come.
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
reference 0 logo
for index in "${!moment[@]}"; do
    reference $((index + 1)) "${moment[$index]}"
done

compared=()
# The window must show the moment NAME as the scripted run does, the pointer in either phase.
compare() {
    local name="$1" shot
    shot=$(screenshot)
    if ! cmp -s "$shot" "$work/$name.png" && ! cmp -s "$shot" "$work/$name.blink.png"; then
        cp "$shot" "${TMPDIR:-/tmp}/kolumbra-window-$name.png"
        fail "the window's $name differs from the scripted run's (the shot is kept at" \
            "${TMPDIR:-/tmp}/kolumbra-window-$name.png)"
    fi
    compared+=("$name")
}

start_game --time "$start" --raw-screenshots
sleep 1.5
compare logo
for index in "${!tokens[@]}"; do
    token="${tokens[$index]}"
    name="${moment[$index]:-}"
    case "$token" in
        wait:*) sleep "${token#wait:}" ;;
        Enter) press Return && sleep 1.5 ;;
        Left | Right) press "$token" && sleep 0.15 ;;
        Down)
            press Down
            # A drop that ends the game is seen in the end's picture.
            if grep -q '^gameOver=1$' "$work/$name.state"; then
                name=""
                sleep 1
            else
                # The player's stone and then the computer's land with a click each.
                sleep "$(awk -F'\t' '$2 == 400 { previous = last; last = $1 }
                    END { print last - previous + 0.3 }' "$work/$name.tsv")"
            fi
            ;;
        *) press "$token" && sleep 0.5 ;;
    esac
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended after token $((index + 1)) ($token)"
    if [[ -n "$name" ]]; then
        compare "$name"
    fi
done

kill "$game_pid"
wait "$game_pid" || true
game_pid=""
echo "the window showed what the scripted run did at: ${compared[*]}"
