#!/usr/bin/env bash
# The window host on a virtual X server: the window opens, the logo tune reaches the audio device,
# the window shows the title screen exactly as a scripted run draws it, keys reach the game (after
# "Start" and "Neues Spiel starten" the window shows the who-begins question, again exactly), a
# move is played, the menu's quit ends the program with status 0, and in a second run closing the
# window ends the program at once with status 0.
#   tests/app/window_under_xvfb.sh path/to/kolumbra
set -euo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# What the screen must show, from scripted runs of the same program.
echo "wait:3" >"$work/title.script"
echo "wait:3 Enter Enter" >"$work/game.script"
for screen in title game; do
    "$binary" --headless --script "$work/$screen.script" --screenshot "$work/$screen.png" ||
        fail "the scripted run of the $screen screen"
done

game_env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw")
start_game --raw-screenshots

sleep 4  # the logo screen and its tune, then the title screen waits for a key
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"
peak=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/speaker.raw" -n stat 2>&1 |
    awk '/Maximum amplitude/ { print $3 }')
awk -v peak="$peak" 'BEGIN { exit !(peak > 0.1) }' || fail "the logo tune was not heard ($peak)"
cmp -s "$(screenshot)" "$work/title.png" || fail "the window does not show the title screen"

press Return  # "Start": the game screen and the options menu
sleep 1.5
press Return  # "Neues Spiel starten": who begins?
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the title screen"
cmp -s "$(screenshot)" "$work/game.png" || fail "the window does not show the who-begins question"

# A move: the player begins and drops into column 2, the computer answers; then Esc and quit.
before_move=$(screenshot)
press j
sleep 0.3
press Right
sleep 0.3
press Down
sleep 2
cmp -s "$(screenshot)" "$before_move" && fail "the move changed nothing on the screen"
press Escape
sleep 0.3
press Up
sleep 0.3
start=$(date +%s%N)
press Return  # "Programm beenden": the curtain, then the end
status=0
wait "$game_pid" || status=$?
game_pid=""
quit_ms=$((($(date +%s%N) - start) / 1000000))
[[ $status -eq 0 ]] || fail "quitting from the menu ended the game with status $status"
((quit_ms < 3000)) || fail "the game took $quit_ms ms to end after quitting"

start_game
sleep 1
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
echo "window opened, tune heard (peak $peak), title and question shown as scripted, a move" \
    "played, quit after $quit_ms ms; a second window saved a $shown picture, closed and ended" \
    "after $elapsed_ms ms"
