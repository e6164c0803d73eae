#!/usr/bin/env bash
# A whole game in the window by the mouse alone, on a virtual X server: xdotool moves and clicks
# over the picture (the window 960 x 720, so every picture pixel is 1.5 x 2.06 of the window's)
# as tests/golden/won_by_clicks.script does after the logo has passed by itself; after every
# step the window's F12 picture must come to equal the scripted run's picture of that moment
# (the time bar left out while the player thinks, the menu's pointer in either phase). The
# pointer's way to a click is motion too, which slides the stone during the player's move: the
# right click is made off the board. At the
# end the game is won, its picture equal to the scripted run's, and "Programm beenden" ends the
# program; the session's recording holds keys only and replays headless to the same end. A
# second session ends by Ctrl+Q.
#   tests/app/window_inputs_under_xvfb.sh path/to/kolumbra
set -euo pipefail

binary=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
start=12:00:00
width=960
height=720
time_bar=515,326,622,338
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# The steps: a token of the scripted run, and whether the time bar runs at that moment.
steps=(
    "click:500,175 menu"
    "click:540,105 menu"
    "click:540,50 menu"
    "click:372,35 move"
    "move:300,30 move"
    "move:60,300 move"
    "click:52,200 move"
    "rclick:560,343 menu"
    "click:550,77 move"
    "click:52,200 move"
    "click:52,200 move"
    "click:52,200 menu"
)

# The scripted run's pictures after the first COUNT steps, in both phases of the pointer.
reference() {
    local count="$1" tokens="wait:3" step
    for step in "${steps[@]:0:count}"; do
        tokens+=" ${step%% *}"
    done
    echo "$tokens" >"$work/ref$count.script"
    echo "$tokens wait:$blink_s" >"$work/ref$count.blink.script"
    for name in "ref$count" "ref$count.blink"; do
        "$binary" --headless --time "$start" --script "$work/$name.script" \
            --screenshot "$work/$name.png" --state "$work/$name.state" ||
            fail "the scripted run $name"
    done
}

# Waits until the window shows what the scripted run shows after COUNT steps.
await_picture() {
    local count="$1" moment="$2" shot="" left_out=()
    [[ "$moment" == move ]] && left_out=("$time_bar")
    for _ in $(seq 60); do
        rm -f "$shot"
        shot=$(screenshot)
        for phase in "" .blink; do
            if python3 "$here/same_picture.py" "$shot" "$work/ref$count$phase.png" \
                "${left_out[@]}" >/dev/null; then
                rm -f "$shot"
                return 0
            fi
        done
        sleep 0.25
    done
    cp "$work/ref$count.png" "${TMPDIR:-/tmp}/kolumbra-inputs-expected.png"
    cp "$shot" "${TMPDIR:-/tmp}/kolumbra-inputs-window.png"
    fail "after step $count the window never showed the scripted run's picture" \
        "(kept: ${TMPDIR:-/tmp}/kolumbra-inputs-expected.png and -window.png)"
}

# Points at a pixel of the picture: the middle of the window's pixels that show it.
point_at() {
    # shellcheck disable=SC2154  # start_game sets the window
    xdotool mousemove --window "$window" $((($1 * 2 + 1) * width / 1280)) \
        $((($2 * 2 + 1) * height / 700))
}

for count in $(seq 0 ${#steps[@]}); do
    reference "$count"
done
grep -q '^gameOver=1$' "$work/ref${#steps[@]}.state" || fail "the scripted game is not won"

start_game --time "$start" --window "${width}x$height" --record "$work/session.script" \
    --raw-screenshots
await_picture 0 title
for count in $(seq 1 ${#steps[@]}); do
    read -r token moment <<<"${steps[count - 1]}"
    point=${token#*:}
    point_at "${point%,*}" "${point#*,}"
    case "$token" in
        click:*) xdotool click --window "$window" 1 ;;
        rclick:*) xdotool click --window "$window" 3 ;;
    esac
    await_picture "$count" "$moment"
done
echo "the window showed the scripted run's picture after each of ${#steps[@]} steps"

point_at 540 300  # "Programm beenden"
xdotool click --window "$window" 1
await_end 20

if grep -qE 'click|move:|pad:' "$work/session.script"; then
    fail "the recording holds more than keys"
fi
"$binary" --headless --script "$work/session.script" --state "$work/replay.state" ||
    fail "the recording did not replay"
grep -q '^screen=text$' "$work/replay.state" || fail "the replay did not end the program"
diff <(grep '^board=' "$work/ref${#steps[@]}.state") <(grep '^board=' "$work/replay.state") ||
    fail "the replay's board is not the game's"
echo "the recording holds keys and replays to the game's end"

start_game --time "$start" --raw-screenshots
await_picture 0 title
# The game may be gone before xdotool sends the keys' release, which xdotool reports as an X error.
xdotool key --window "$window" ctrl+q 2>/dev/null || true
await_end 20
echo "Ctrl+Q ended the program"
