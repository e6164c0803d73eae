#!/usr/bin/env bash
# A whole game in the window by a game controller alone, on a virtual X server: SDL's virtual
# controller presses the buttons of tests/golden/won_by_pad.script from the title screen on
# (the logo passes by itself), and the window's picture of the won game under the menu and its
# state at the program's end must equal the scripted run's.
#   tests/app/window_pad_under_xvfb.sh path/to/kolumbra path/to/virtual_pad_game PAD.script
set -euo pipefail

binary=$(realpath "$1")
pad=$(realpath "$2")
golden=$(realpath "$3")
here=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
source "$here/window_session.sh"

tokens_text=$(script_tokens "$golden")
mapfile -t tokens <<<"$tokens_text"
[[ "${tokens[0]}" == pad:A ]] || fail "the pad script does not begin with A at the logo"
presses=()
for token in "${tokens[@]:1}"; do
    presses+=("${token#pad:}")
done
# The picture is compared before the last two presses, which end the program from the menu.
last=$((${#presses[@]} - 2))
before_shot="wait:3 ${tokens[*]:1:last}"
echo "$before_shot" >"$work/shot.script"
echo "$before_shot wait:$blink_s" >"$work/shot.blink.script"
echo "wait:3 ${tokens[*]:1}" >"$work/end.script"
for name in shot shot.blink end; do
    "$binary" --headless --time 12:00:00 --script "$work/$name.script" \
        --screenshot "$work/$name.png" --state "$work/$name.state" || fail "the scripted run $name"
done
grep -q '^gameOver=1$' "$work/shot.state" || fail "the scripted game is not won"

mkdir -p "$work/window"
timeout 90 env SDL_AUDIODRIVER=dummy "$pad" "$work/window" "${presses[@]:0:last}" shot \
    "${presses[@]:last}" || fail "the game by the virtual controller did not end by its quit"

python3 "$here/same_picture.py" "$work/window/shot.png" "$work/shot.png" >/dev/null ||
    python3 "$here/same_picture.py" "$work/window/shot.png" "$work/shot.blink.png" ||
    fail "the window's picture of the won game differs from the scripted run's"
diff <(grep -v '^clock=' "$work/end.state") <(grep -v '^clock=' "$work/window/end.state") ||
    fail "the window's end state differs from the scripted run's"
echo "a virtual controller played the whole game: ${#presses[@]} presses, the picture and state" \
    "of the scripted run"
