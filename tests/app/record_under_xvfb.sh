#!/usr/bin/env bash
# Recording and playing back in the window, on a virtual X server, keys typed by xdotool.
#   tests/app/record_under_xvfb.sh session path/to/kolumbra [KEEP.script]
#       A whole game recorded: think time 5 s, the skilled level, moves (one key typed ahead),
#       Esc and continue, a time-out, a new game, the window closed during a move. The
#       recording replays headless to the window's own end state and end picture (and is kept
#       at KEEP.script, with the window's outputs beside it, when that is given).
#   tests/app/record_under_xvfb.sh kill path/to/kolumbra
#       A recording window killed mid-game, its menu open: the file replays to that moment.
#   tests/app/record_under_xvfb.sh playback path/to/kolumbra
#       A script played back in the window at real speed, the title saying so, then the
#       keyboard is the player's.
#   tests/app/record_under_xvfb.sh together path/to/kolumbra
#       Two windows started together with --record on one name and --force, a hundred times,
#       over a file or none: every time the second is refused in one line with status 2, and
#       the first records.
set -euo pipefail

mode="$1"
binary=$(realpath "$2")
keep="${3:-}"
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# Replays a recording headless; writes its state and screenshot as NAME.state and NAME.png.
replay() {
    "$binary" --headless --script "$1" --state "$work/$2.state" --screenshot "$work/$2.png" ||
        fail "the recording did not replay"
}

# The recording as a golden run: the script with what it holds, the window's end state and the
# checksum of its end picture, and the tones of the replay.
keep_golden() {
    {
        echo "# Recorded in the window on a virtual X server, keys typed by xdotool, by"
        echo "# tests/app/record_under_xvfb.sh session BINARY THIS.script: think time 5 s, the skilled"
        echo "# level, a new game the player begins, a key typed ahead while the stone slides, Esc and"
        echo "# continue, a time-out, a new game the computer begins, the window closed during a move."
        echo "# The .state and .png.sha256 beside it are the window's own at its end."
        sed 's/ *$//' "$work/session.script"
    } >"$1.script"
    cp "$work/window.state" "$1.state"
    sha256sum "$work/window.png" | cut -d' ' -f1 >"$1.png.sha256"
    "$binary" --headless --script "$1.script" --tones "$1.tones" || fail "the kept script"
}

# The screens before a game: the window must come to show each before the next key is typed.
reference title "Space"
reference menu "Space Enter"
reference question "Space Enter Enter"
reference move "Space Enter Enter j"

session() {
    reference thinking "Space Enter Down Down Down Down Down Down Down Enter"
    reference skilled "Space Enter Down Down Down Down Down Down Down Enter Up Up Up Up Enter"
    reference new_game "Space Enter Down Down Down Down Down Down Down Enter Up Up Up Up Enter
        Up Up Up Enter"
    reference first_move "$(cat "$work/new_game.script") j"
    start_game --raw-screenshots --record "$work/session.script" --state "$work/window.state" \
        --screenshot "$work/window.png"
    sleep 0.8
    press space  # the logo cut short
    shows title
    press Return  # "Start"
    shows menu
    press --delay 150 Down Down Down Down Down Down Down Return  # 5 s to think
    shows thinking
    press --delay 150 Up Up Up Up Return  # the skilled level
    shows skilled
    press --delay 150 Up Up Up Return  # a new game
    shows new_game
    press j  # the player begins
    shows first_move
    # From here on keys come at a person's pace, some of them typed ahead on purpose: the
    # recording must replay to the window's end whenever they came.
    press --delay 300 Right Right Down
    sleep 3
    press --delay 15 Right Right  # the second while the stone slides: typed ahead, thrown away
    sleep 0.5
    press Down
    sleep 3
    press Escape
    sleep 0.6
    press --delay 400 Down Return  # "Spiel fortsetzen"
    sleep 0.5
    press --delay 500 Left Down
    sleep 11  # the time runs out during the next move: the warning, the pause, the menu
    press Return
    sleep 0.8
    press n  # the computer begins
    sleep 3
    press Down
    sleep 2.5
    xdotool windowclose "$window"
    await_end 10

    replay "$work/session.script" replay
    diff -u "$work/window.state" "$work/replay.state" ||
        fail "the replay ends in another state than the window"
    cmp -s "$work/window.png" "$work/replay.png" ||
        fail "the replay ends on another picture than the window"
    grep -q '^levelName=KÖNNER$' "$work/window.state" || fail "the level did not change"
    grep -q '^thinkTime=5$' "$work/window.state" || fail "the think time did not change"
    if [[ -n "$keep" ]]; then
        keep_golden "${keep%.script}"
    fi
    echo "a whole game recorded ($(grep -c '^wait:\|^after:.* ' "$work/session.script") keys)" \
        "replays to the window's end state and picture"
}

kill_mid_game() {
    start_game --record "$work/killed.script" --raw-screenshots
    sleep 0.8
    press space
    shows title
    press Return
    shows menu
    press Return  # a new game
    shows question
    press j
    shows move
    press --delay 300 Right Right Down
    sleep 3
    press Escape  # the menu over the game: only its pointer blinks
    sleep 0.5
    # Both colours of the pointer, one of which the window shows when it is killed.
    local first second
    first=$(screenshot)
    for _ in $(seq 20); do
        sleep 0.05
        second=$(screenshot)
        cmp -s "$first" "$second" || break
    done
    cmp -s "$first" "$second" && fail "the pointer did not blink"
    kill -KILL "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""

    replay "$work/killed.script" replay
    grep -q '^gamePaused=1$' "$work/replay.state" || fail "the replay did not reach the menu"
    grep -q '^board=.*1' "$work/replay.state" || fail "the replay lost the player's stone"
    cmp -s "$work/replay.png" "$first" || cmp -s "$work/replay.png" "$second" ||
        fail "the replay does not end on the picture the window showed when it was killed"
    echo "a recording window killed mid-game: the file replays to the menu it had open"
}

playback() {
    echo "wait:3 Enter wait:1 Enter" >"$work/start.script"
    "$binary" --headless --script "$work/start.script" --screenshot "$work/scripted.png" ||
        fail "the scripted run"
    local start
    start=$(date +%s%N)
    start_game --script "$work/start.script" --screenshot "$work/window.png" --raw-screenshots
    # While the script plays, the window's title says so; the keyboard handed over, it is the
    # game's name again.
    local title=""
    for _ in $(seq 200); do
        title=$(xdotool getwindowname "$window")
        [[ "$title" == "Kolumbra: playing back start.script" ]] && break
        sleep 0.01
    done
    [[ "$title" == "Kolumbra: playing back start.script" ]] ||
        fail "the title does not say that a script plays back: '$title'"
    for _ in $(seq 200); do
        grep -q 'the keyboard is yours' "$work/stderr" && break
        sleep 0.05
    done
    grep -q 'the keyboard is yours' "$work/stderr" || fail "the script was not played to its end"
    title=$(xdotool getwindowname "$window")
    [[ "$title" == Kolumbra ]] || fail "the title is '$title' with the keyboard handed over"
    local played_ms=$((($(date +%s%N) - start) / 1000000))
    ((played_ms >= 4000)) || fail "the script of 4 s was played in $played_ms ms"
    kill -0 "$game_pid" 2>/dev/null || fail "the window closed after the script"
    await_picture "$work/scripted.png" >/dev/null ||
        fail "the window does not show what the scripted run shows"
    press j  # the player's now
    for _ in $(seq 600); do
        cmp -s "$(screenshot)" "$work/scripted.png" || break
        sleep 0.05
    done
    xdotool windowclose "$window"
    await_end 10
    cmp -s "$work/window.png" "$work/scripted.png" &&
        fail "the player's key did not reach the game after the script"
    echo "a script played in the window in $played_ms ms as a scripted run plays it, its title" \
        "saying so; then the player's key was taken"
}

# Whether the process has ended.
ended() {
    ! kill -0 "$1" 2>/dev/null
}

started_together() {
    local pair one other refused winner status shared="$work/shared.script"
    for pair in $(seq 100); do
        rm -f "$shared"
        if ((pair % 2)); then
            echo "Enter" >"$shared"
        fi
        (cd "$work/shots" && exec env "${game_env[@]}" "$binary" --mute --force \
            --record "$shared" 2>"$work/one.err") &
        one=$!
        (cd "$work/shots" && exec env "${game_env[@]}" "$binary" --mute --force \
            --record "$shared" 2>"$work/other.err") &
        other=$!
        refused=""
        for _ in $(seq 3000); do
            if ended "$one"; then
                refused=one winner=$other
            elif ended "$other"; then
                refused=other winner=$one
            fi
            [[ -n "$refused" ]] && break
            sleep 0.01
        done
        [[ -n "$refused" ]] || fail "pair $pair: neither session was refused within 30 s"
        status=0
        wait "${!refused}" 2>/dev/null || status=$?
        [[ $status -eq 2 ]] || fail "pair $pair: the refused session ended with status $status"
        if [[ $(grep -c . "$work/$refused.err") -ne 1 ]] ||
            ! grep -q "^kolumbra: --record: $shared is being recorded into by another session" \
                "$work/$refused.err"; then
            fail "pair $pair: the refused session said: $(cat "$work/$refused.err")"
        fi
        game_pid=$winner
        window=""
        for _ in $(seq 3000); do
            window=$(xdotool search --pid "$winner" --name '^Kolumbra$' 2>/dev/null | head -n1) || true
            [[ -n "$window" ]] && break
            ended "$winner" && fail "pair $pair: both sessions ended: $(cat "$work"/*.err)"
            sleep 0.01
        done
        [[ -n "$window" ]] || fail "pair $pair: the recording session showed no window"
        kill -TERM "$winner"
        await_end 10
        head -n1 "$shared" | grep -q '^# A Kolumbra session' ||
            fail "pair $pair: the name holds no recording: $(head -c 200 "$shared")"
        "$binary" --headless --script "$shared" || fail "pair $pair: the recording did not replay"
        [[ -z "$(find "$work" -maxdepth 1 -name '*.part')" ]] || fail "pair $pair: a temporary file is left"
    done
    echo "100 pairs of sessions started together on one name: each time the second was refused" \
        "with status 2 and the first recorded"
}

case "$mode" in
    together) started_together ;;
    session) session ;;
    kill) kill_mid_game ;;
    playback) playback ;;
    *) fail "no such test: $mode" ;;
esac
