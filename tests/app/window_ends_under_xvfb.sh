#!/usr/bin/env bash
# How the window ends, from moments all over the game, on a virtual X server: asked to close as
# a window manager's close button asks (on every screen, during the player's and the computer's
# slides, during a win's effect and the time-out's pause, in the menu and its closing curtain),
# its window destroyed by another client, and SIGINT and SIGTERM (right after the window appears,
# and at the logo, the title screen, the menu, a slide and an effect). Each time the program
# must end with status 0 within 100 ms. Without an audio device the game plays on, with one
# warning.
#   tests/app/window_ends_under_xvfb.sh path/to/kolumbra path/to/close_window
set -euo pipefail

binary=$(realpath "$1")
close_window=$(realpath "$2")
limit_ms=100
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
# Every failure is counted and the cases go on.
failures=0

# The exit takes the time of the leak check with LeakSanitizer; the other window tests have it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The screens the moments pass through, as scripted runs at the same time of day show them.
menu_keys="x Enter"
reference title "x" --time 12:00:00
reference menu "$menu_keys" --time 12:00:00
reference question "$menu_keys Enter" --time 12:00:00
reference move "$menu_keys Enter j" --time 12:00:00
win_keys="wait:3 Enter Down Down Enter"
reference beginner "$win_keys" --time 12:00:00
reference win_question "$win_keys Up Up Enter" --time 12:00:00
win_keys+=" Up Up Enter j"
reference win_move "$win_keys" --time 12:00:00
for drop in 1 2 3; do
    win_keys+=" Down"
    reference "win_drop$drop" "$win_keys" --time 12:00:00
done
think_keys="$menu_keys Down Down Down Down Down Down Down Enter"
reference think_5s "$think_keys" --time 12:00:00
reference think_5s_question "$think_keys Up Up Up Up Up Up Up Enter" --time 12:00:00

# The moments, as pairs after the start: KEY SECONDS presses a key (- for none) and waits that
# long; KEY @NAME presses it and waits until the window shows the screen NAME. A key ends the
# logo at once; before the win the logo ends by itself, so that the random source is seeded as
# in a scripted run at 12:00:00 and the beginner lets the stack in column 1 win.
logo=(- 0.3)
title=(- 0.3 x @title)
to_menu=("${title[@]}" Return @menu)
to_question=("${to_menu[@]}" Return @question)
to_move=("${to_question[@]}" j @move)
to_win=(- @title Return @menu Down 0.2 Down 0.2 Return @beginner Up 0.2 Up 0.2 Return
    @win_question j @win_move Down @win_drop1 Down @win_drop2 Down @win_drop3 Down 1)
to_time_out=("${to_menu[@]}" Down 0.2 Down 0.2 Down 0.2 Down 0.2 Down 0.2 Down 0.2 Down 0.2
    Return @think_5s Up 0.2 Up 0.2 Up 0.2 Up 0.2 Up 0.2 Up 0.2 Up 0.2 Return @think_5s_question
    j 5.5)

# reach KEY WAIT...: the pairs of a moment.
reach() {
    local all=("$@")
    local at key wait
    for ((at = 0; at < ${#all[@]}; at += 2)); do
        key="${all[$at]}"
        wait="${all[$((at + 1))]}"
        [[ "$key" == - ]] || press "$key"
        if [[ "$wait" == @* ]]; then
            shows "${wait#@}"
        else
            sleep "$wait"
        fi
    done
}

# Waits for the game to end, for five seconds at most; sets status (137 when it went on).
wait_for_end() {
    (sleep 5 && kill -9 "$game_pid" 2>/dev/null) &
    local watchdog=$!
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
}

# end_by HOW WHEN: ends the game at a moment (close, destroy, INT or TERM) and checks the end.
report=""
end_by() {
    local how="$1" when="$2"
    kill -0 "$game_pid" 2>/dev/null || {
        fail "the game ended before it was ${how}d $when"
        game_pid=""
        return
    }
    local start
    start=$(date +%s%N)
    case "$how" in
        close) "$close_window" "$window" ;;
        destroy) xdotool windowclose "$window" ;;
        *) kill -"$how" "$game_pid" ;;
    esac
    wait_for_end
    local ms=$((($(date +%s%N) - start) / 1000000))
    report+=$(printf '\n  %-8s %-34s %4d ms, status %d' "$how" "$when" "$ms" "$status")
    [[ $status -eq 0 ]] || fail "$how $when: status $status"
    ((ms <= limit_ms)) || fail "$how $when: ended after $ms ms"
    if grep -v 'no audio device\|screenshot saved to' "$work/stderr" | grep -q .; then
        fail "$how $when: the game wrote on stderr: $(cat "$work/stderr")"
    fi
}

case_at() {
    local how="$1" when="$2"
    shift 2
    start_game --time 12:00:00 --raw-screenshots || return 0
    reach "$@"
    end_by "$how" "$when"
}

case_at close "at the logo" "${logo[@]}"
case_at close "at the title screen" "${title[@]}"
case_at close "on the instructions page" "${title[@]}" Left 0.2 Left 0.2 Return 1
case_at close "on the information page" "${title[@]}" Left 0.2 Return 1
case_at close "in the menu" "${to_menu[@]}"
case_at close "at the who-begins question" "${to_question[@]}"
case_at close "during the player's move" "${to_move[@]}"
case_at close "during the player's slide" "${to_move[@]}" Right 0.01
case_at close "during the computer's slide" "${to_move[@]}" Down 0.3
case_at close "during a win's effect" "${to_win[@]}"
case_at close "during the time-out's pause" "${to_time_out[@]}"
case_at close "during the quit's curtain" "${to_menu[@]}" Up 0.3 Return 0.2
case_at destroy "at the title screen" "${title[@]}"
case_at destroy "during the computer's slide" "${to_move[@]}" Down 0.3
for signal in INT TERM; do
    start_game --time 12:00:00 --raw-screenshots && end_by "$signal" "as soon as the window is there"
    case_at "$signal" "at the logo" "${logo[@]}"
    case_at "$signal" "at the title screen" "${title[@]}"
    case_at "$signal" "in the menu" "${to_menu[@]}"
    case_at "$signal" "during the computer's slide" "${to_move[@]}" Down 0.3
    case_at "$signal" "during a win's effect" "${to_win[@]}"
done

# No audio device: one warning, and the game goes on to the menu and quits from it.
game_env=(SDL_AUDIODRIVER=none)
start_game --time 12:00:00 --raw-screenshots
reach "${to_menu[@]}" Up 0.3 Return 0.1
wait_for_end
[[ $status -eq 0 ]] || fail "without an audio device the quit ended with status $status"
if [[ "$(grep -vc 'screenshot saved to' "$work/stderr")" -ne 1 ]] || ! grep -q '^kolumbra: no audio device (SDL: .*); playing without sound$' "$work/stderr"; then
    fail "without an audio device stderr was not one warning: $(cat "$work/stderr")"
fi

echo "how the window ended:$report"
echo "without an audio device: $(grep -v "screenshot saved to" "$work/stderr"), then played to the menu and quit"
exit $((failures > 0))
