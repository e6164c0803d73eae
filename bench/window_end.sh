#!/usr/bin/env bash
# How long the window takes to end once asked to close at the title screen, on a virtual X
# server: the median and the slowest of ROUNDS ends, for each audio driver given (SDL's dummy
# device plays like a sound card's, on its own clock; "muted" opens none).
#   bench/window_end.sh path/to/kolumbra path/to/close_window [ROUNDS] [BUSY_LOOPS] [HOW] [flood]
# BUSY_LOOPS shell loops, one core each, load the machine meanwhile. HOW is close (the window
# manager's close button, by default), TERM or INT (the signal, sent to the waiting game);
# "flood" moves the pointer over the window without a pause for the second before and until
# the end.
set -euo pipefail

binary=$(realpath "$1")
close_window=$(realpath "$2")
rounds="${3:-9}"
busy="${4:-0}"
how="${5:-close}"
flood="${6:-}"
work=$(mktemp -d)
loops=()
source "$(dirname "${BASH_SOURCE[0]}")/../tests/app/window_session.sh"
# A kill that fails (no loops) must not end the trap before the virtual display is stopped.
trap 'kill "${loops[@]}" 2>/dev/null || true; cleanup' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for _ in $(seq "$busy"); do
    (while :; do :; done) &
    loops+=($!)
done

for audio in dummy muted; do
    times=()
    for _ in $(seq "$rounds"); do
        if [[ "$audio" == muted ]]; then
            game_env=(SDL_AUDIODRIVER=dummy)
            start_game --mute
        else
            game_env=(SDL_AUDIODRIVER="$audio")
            start_game
        fi
        sleep 4  # the logo and its tune; the title screen waits for a key
        flooding=""
        if [[ "$flood" == flood ]]; then
            (while :; do
                xdotool mousemove --window "$window" $((RANDOM % 600)) $((RANDOM % 400)) 2>/dev/null
            done) &
            flooding=$!
            sleep 1
        fi
        start=$(date +%s%N)
        if [[ "$how" == close ]]; then
            "$close_window" "$window"
        else
            kill -"$how" "$game_pid"
        fi
        # A game that does not end is killed after 10 s, and fails the round.
        (sleep 10 && kill -KILL "$game_pid" 2>/dev/null) &
        watchdog=$!
        status=0
        wait "$game_pid" || status=$?
        game_pid=""
        if [[ -n "$flooding" ]]; then
            kill "$flooding" 2>/dev/null || true
            wait "$flooding" 2>/dev/null || true
        fi
        kill "$watchdog" 2>/dev/null || true
        wait "$watchdog" 2>/dev/null || true
        ((status == 0)) || fail "the game ended with status $status after the $how"
        times+=($((($(date +%s%N) - start) / 1000000)))
    done
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    echo "$how${flood:+ under a pointer flood}, $audio, $busy busy loops: median $(sed -n "$(((rounds + 1) / 2))p" <<<"$sorted") ms," \
        "slowest $(tail -n1 <<<"$sorted") ms of $rounds ends (${times[*]})"
done
