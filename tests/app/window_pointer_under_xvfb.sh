#!/usr/bin/env bash
# The pointer during the player's move in the window, on a virtual X server, one case a run:
#   clicks     three moves, each by one motion of the pointer from column 1 to column 8 and a
#              click 0.05, 0.1 and 0.2 s after it, while the stone still slides: every stone
#              goes on to column 8 and drops there;
#   uncovered  the pointer rests over column 7 as the move begins; another window covers the
#              whole game's window and goes, and the stone stays over column 1 until a key moves
#              it.
# The session's recording must hold just the keys that says.
#   tests/app/window_pointer_under_xvfb.sh CASE path/to/kolumbra
set -euo pipefail

case_name="$1"
binary=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
width=960
height=720
strip_rows=49  # the strip above the board, with the stone in hand
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# Points at a pixel of the picture: the middle of the window's pixels that show it.
window_point() {
    echo $((($1 * 2 + 1) * width / 1280)) $((($2 * 2 + 1) * height / 700))
}
point_at() {
    # shellcheck disable=SC2046  # the two coordinates
    xdotool mousemove --window "$window" $(window_point "$1" "$2")
}

# The keys of the recording, one line: the waits, the start time and the comments left out.
recorded_keys() {
    script_tokens "$work/session.script" | grep -vE '^(wait|after|time):' | paste -sd' '
}

# Whether the window's strip above the board shows what the reference picture NAME shows there.
strip_is() {
    local shot status=0
    shot=$(screenshot)
    python3 "$here/same_top_rows.py" "$strip_rows" "$shot" "$work/$1.png" >/dev/null || status=1
    rm -f "$shot"
    return "$status"
}

# Waits until the strip shows the reference picture NAME (with --not: anything else); returns 1
# if it does not within 150 looks, which a beginner's move takes a small part of.
await_strip() {
    local wanted=0 status
    if [[ "$1" == --not ]]; then
        wanted=1
        shift
    fi
    for _ in $(seq 150); do
        status=0
        strip_is "$1" || status=1
        ((status == wanted)) && return 0
        sleep 0.05
    done
    return 1
}

# Through the title and the menu by keys, each screen awaited: the beginner (quick to answer), a
# new game, the pointer over column PLACE and J; the stone in hand shows over column 1.
begin_game() {
    reference title "wait:3" --time 12:00:00
    reference menu "wait:3 Enter" --time 12:00:00
    reference beginner "wait:3 Enter Down Down Enter" --time 12:00:00
    reference question "wait:3 Enter Down Down Enter Up Up Enter" --time 12:00:00
    reference move "wait:3 $start_keys" --time 12:00:00
    start_game --time 12:00:00 --window "${width}x$height" --record "$work/session.script" \
        --raw-screenshots
    shows title
    press Return
    shows menu
    press Down Down Return
    shows beginner
    press Up Up Return
    shows question
    point_at "$1" 200
    press j
    await_strip move || fail "the move did not begin with the stone over column 1"
}
start_keys="Enter Down Down Enter Up Up Enter j"

case "$case_name" in
    clicks)
        begin_game 52
        for delay in 0.05 0.1 0.2; do
            point_at 52 200
            # shellcheck disable=SC2046  # the two coordinates
            xdotool mousemove --window "$window" $(window_point 388 200) sleep "$delay" click 1
            # The stone leaves column 1 at once; the next move shows it there again.
            await_strip --not move || fail "the stone did not leave column 1"
            await_strip move || fail "the click $delay s after the motion did not drop the stone"
        done
        right7="Right Right Right Right Right Right Right"
        expected="$start_keys $right7 Down $right7 Down $right7 Down"
        ;;
    uncovered)
        reference one_right "wait:3 $start_keys Right" --time 12:00:00
        begin_game 340
        xmessage -geometry 1280x1024+0+0 "a window over the game" &
        cover_pid=$!
        for _ in $(seq 600); do
            xdotool search --onlyvisible --name '^xmessage$' >/dev/null 2>&1 && break
            sleep 0.05
        done
        kill "$cover_pid"
        wait "$cover_pid" 2>/dev/null || true
        for _ in $(seq 600); do
            xdotool search --name '^xmessage$' >/dev/null 2>&1 || break
            sleep 0.05
        done
        # A key after the window came back: had its coming back moved the stone, this one
        # would take it further than column 2.
        press Right
        await_strip one_right || fail "the key did not take the stone to column 2"
        expected="$start_keys Right"
        ;;
    *)
        fail "no case $case_name: clicks or uncovered"
        ;;
esac

xdotool key --window "$window" ctrl+q 2>/dev/null || true
await_end 20
keys=$(recorded_keys)
[[ "$keys" == "$expected" ]] ||
    fail "the recording holds the keys \"$keys\", not \"$expected\""
echo "the recording holds the keys $expected"
