#!/usr/bin/env bash
# The window host on a virtual X server: the window opens, the logo tune reaches the audio device,
# the window shows the title screen exactly as a scripted run draws it, keys reach the game (after
# "Start" and "Neues Spiel starten" the window shows the who-begins question, again exactly), a
# move is played, the menu's quit ends the program with status 0, in a second run closing the
# window ends the program at once with status 0, and in a third the characters typed at the title
# screen reach the game as typed: umlauts from their own keys and from a dead key, capitals, a
# keypad digit.
#   tests/app/window_under_xvfb.sh path/to/kolumbra
set -euo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# What the screen must show, from scripted runs of the same program at the same time of day.
time_of_day=12:00:00
reference title "wait:3" --time "$time_of_day"
reference menu "wait:3 Enter" --time "$time_of_day"
reference question "wait:3 Enter Enter" --time "$time_of_day"
reference move "wait:3 Enter Enter j" --time "$time_of_day"
reference moved "wait:3 Enter Enter j Right" --time "$time_of_day"
reference answered "wait:3 Enter Enter j Right Down" --time "$time_of_day"
reference paused "wait:3 Enter Enter j Right Down Esc" --time "$time_of_day"
reference quit "wait:3 Enter Enter j Right Down Esc Up" --time "$time_of_day"

game_env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw")
start_game --time "$time_of_day" --raw-screenshots

shows title  # after the logo screen and its tune, the title screen waits for a key
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"
peak=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/speaker.raw" -n stat 2>&1 |
    awk '/Maximum amplitude/ { print $3 }')
awk -v peak="$peak" 'BEGIN { exit !(peak > 0.1) }' || fail "the logo tune was not heard ($peak)"

press Return  # "Start": the game screen and the options menu
shows menu
press Return  # "Neues Spiel starten": who begins?
shows question

# A move: the player begins and drops into column 2, the computer answers; then Esc and quit.
press j
shows move
press Right  # keys typed while the stone slides are thrown away
shows moved
press Down
shows answered
press Escape
shows paused
press Up
shows quit
start=$(date +%s%N)
press Return  # "Programm beenden": the curtain, then the end
status=0
wait "$game_pid" || status=$?
game_pid=""
quit_ms=$((($(date +%s%N) - start) / 1000000))
[[ $status -eq 0 ]] || fail "quitting from the menu ended the game with status $status"
((quit_ms < 3000)) || fail "the game took $quit_ms ms to end after quitting"

start_game
# Without --raw-screenshots F12 saves the picture as the window shows it, at 4:3.
shown=$(png_size "$(screenshot)")
[[ "$shown" == 640x480 ]] || fail "F12 saved a picture of $shown, not the window's 640x480"

start=$(date +%s%N)
xdotool windowclose "$window"
status=0
wait "$game_pid" || status=$?
game_pid=""
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[[ $status -eq 0 ]] || fail "the game ended with status $status after the window closed"
((elapsed_ms < 1000)) || fail "the game took $elapsed_ms ms to end after the window closed"
# Typed at the title screen, which reads every key, and recorded as the game took them (code
# page 437: ä is \x84, ö \x94, Ö \x99, Ä \x8E).
start_game --time "$time_of_day" --record "$work/typed.script" --raw-screenshots
shows title
press adiaeresis dead_diaeresis o shift+adiaeresis dead_diaeresis O N KP_4 KP_4
expected='\x84 \x94 \x8E \x99 N 4 4'
typed=""
for _ in $(seq 100); do
    typed=$(grep -v -e '^#' -e '^time:' -e '^after:' "$work/typed.script" | awk '{ print $NF }' |
        paste -s -d ' ')
    [[ "$typed" == "$expected" ]] && break
    sleep 0.05
done
xdotool windowclose "$window"
await_end 10
[[ "$typed" == "$expected" ]] || fail "typed $expected, the game took: $typed"

echo "window opened, tune heard (peak $peak), title, menu, question, a move and its answer," \
    "the menu and its quit shown as scripted, quit after $quit_ms ms; a second window saved a" \
    "$shown picture, closed and ended after $elapsed_ms ms; umlauts, a dead key's, capitals and" \
    "a keypad digit typed"
