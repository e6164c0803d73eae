#!/usr/bin/env bash
# How the window ends, from moments all over the game, on a virtual X server: asked to close as
# a window manager's close button asks (on every screen, during the player's and the computer's
# slides, during a win's effect and the time-out's pause, in the menu and its closing curtain),
# its window destroyed by another client, and SIGINT and SIGTERM (right after the window appears,
# and at the logo, the title screen, the menu, a slide and an effect). Each time the program
# must end with status 0 within 100 ms. Without an audio device the game plays on, with one
# warning. One case a run:
#   tests/app/window_ends_under_xvfb.sh CASE path/to/kolumbra path/to/close_window
#   tests/app/window_ends_under_xvfb.sh --list   (the cases' names, one a line)
set -euo pipefail

# The cases: NAME HOW WHEN MOMENT and pairs to play after it (see below); HOW is close, destroy,
# INT or TERM, WHEN as the report says it.
cases=(
    "close.logo close at_the_logo logo"
    "close.title close at_the_title_screen title"
    "close.instructions close on_the_instructions_page title Left 0.2 Left 0.2 Return 1"
    "close.information close on_the_information_page title Left 0.2 Return 1"
    "close.menu close in_the_menu to_menu"
    "close.question close at_the_who-begins_question to_question"
    "close.move close during_the_player's_move to_move"
    "close.player_slide close during_the_player's_slide to_move Right 0.01"
    "close.computer_slide close during_the_computer's_slide to_move Down 0.3"
    "close.win_effect close during_a_win's_effect to_win"
    "close.time_out_pause close during_the_time-out's_pause to_time_out"
    "close.quit_curtain close during_the_quit's_curtain to_menu Up 0.3 Return 0.2"
    "destroy.title destroy at_the_title_screen title"
    "destroy.computer_slide destroy during_the_computer's_slide to_move Down 0.3"
)
for signal in INT TERM; do
    cases+=(
        "$signal.window_up $signal as_soon_as_the_window_is_there at_once"
        "$signal.logo $signal at_the_logo logo"
        "$signal.title $signal at_the_title_screen title"
        "$signal.menu $signal in_the_menu to_menu"
        "$signal.computer_slide $signal during_the_computer's_slide to_move Down 0.3"
        "$signal.win_effect $signal during_a_win's_effect to_win"
    )
done
cases+=("no_audio")
if [[ "${1:-}" == --list ]]; then
    printf '%s\n' "${cases[@]%% *}"
    exit 0
fi

which="$1"
binary=$(realpath "$2")
close_window=$(realpath "$3")
limit_ms=100
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
# Every failure of the case is counted and its checks go on.
failures=0

# The exit takes the time of the leak check with LeakSanitizer; the other window tests have it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The screens the moments pass through, as scripted runs at the same time of day show them: the
# keys that lead to each.
menu_keys="x Enter"
win_keys="wait:3 Enter Down Down Enter"
think_keys="$menu_keys Down Down Down Down Down Down Down Enter"
declare -A screen_keys=(
    [title]="x" [menu]="$menu_keys" [question]="$menu_keys Enter" [move]="$menu_keys Enter j"
    [beginner]="$win_keys" [win_question]="$win_keys Up Up Enter"
    [win_move]="$win_keys Up Up Enter j" [win_drop1]="$win_keys Up Up Enter j Down"
    [win_drop2]="$win_keys Up Up Enter j Down Down"
    [win_drop3]="$win_keys Up Up Enter j Down Down Down"
    [think_5s]="$think_keys" [think_5s_question]="$think_keys Up Up Up Up Up Up Up Enter"
)

# The moments, as pairs after the start: KEY SECONDS presses a key (- for none) and waits that
# long; KEY @NAME presses it and waits until the window shows the screen NAME. A key ends the
# logo at once; before the win the logo ends by itself, so that the random source is seeded as
# in a scripted run at 12:00:00 and the beginner lets the stack in column 1 win.
# shellcheck disable=SC2034  # read by name, as the cases name them
{
    at_once=()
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
}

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

# Waits for the game to end, for five seconds at most; sets status (137 when it went on). The
# watchdog's sleep, left over, holds no output open, for which CTest would wait.
wait_for_end() {
    (sleep 5 && kill -9 "$game_pid" 2>/dev/null) >/dev/null 2>&1 &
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

# case_at HOW WHEN PAIR...: starts the game, plays the moment and ends the game by HOW there;
# the screens the moment waits for are drawn before the game starts, not to delay its keys.
case_at() {
    local how="$1" when="$2" pair
    shift 2
    for pair in "$@"; do
        if [[ "$pair" == @* ]]; then
            [[ -f "$work/${pair#@}.png" ]] ||
                reference "${pair#@}" "${screen_keys[${pair#@}]}" --time 12:00:00
        fi
    done
    start_game --time 12:00:00 --raw-screenshots || return 0
    reach "$@"
    end_by "$how" "$when"
}

# No audio device: one warning, and the game goes on to the menu and quits from it.
without_audio() {
    reference title "${screen_keys[title]}" --time 12:00:00
    reference menu "${screen_keys[menu]}" --time 12:00:00
    game_env=(SDL_AUDIODRIVER=none)
    start_game --time 12:00:00 --raw-screenshots
    reach "${to_menu[@]}" Up 0.3 Return 0.1
    wait_for_end
    [[ $status -eq 0 ]] || fail "without an audio device the quit ended with status $status"
    if [[ "$(grep -vc 'screenshot saved to' "$work/stderr")" -ne 1 ]] || ! grep -q '^kolumbra: no audio device (SDL: .*); playing without sound$' "$work/stderr"; then
        fail "without an audio device stderr was not one warning: $(cat "$work/stderr")"
    fi
    echo "without an audio device: $(grep -v "screenshot saved to" "$work/stderr"), then played to the menu and quit"
}

if [[ "$which" == no_audio ]]; then
    without_audio
    exit $((failures > 0))
fi
for entry in "${cases[@]}"; do
    read -r name how when moment more <<<"$entry"
    [[ "$name" == "$which" ]] || continue
    declare -n from_start="$moment"
    read -ra after <<<"$more"
    case_at "$how" "${when//_/ }" "${from_start[@]}" "${after[@]}"
    echo "how the window ended:$report"
    exit $((failures > 0))
done
fail "no such case: $which (--list names them)"
