#!/usr/bin/env bash
# The window run from the build folder carries its icon for the task bar (_NET_WM_ICON): 64 x 64,
# see-through at its corner, the board's blue and the player's green stones in it.
#   tests/app/window_icon_under_xvfb.sh path/to/kolumbra
set -euo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

start_game --mute
icon=""
for _ in $(seq 1000); do
    icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null) || true
    [[ "$icon" == *=* ]] && break
    sleep 0.01
done
[[ "$icon" == *=* ]] || fail "the window has no _NET_WM_ICON: $icon"

# Width, height, then 0xAARRGGBB row by row.
read -r -a values <<<"$(echo "${icon#*=}" | tr -d ',')"
[[ "${values[0]}x${values[1]}" == 64x64 ]] || fail "the icon is ${values[0]}x${values[1]}"
((${#values[@]} == 2 + 64 * 64)) || fail "the icon has $((${#values[@]} - 2)) pixels"
((values[2] >> 24 == 0)) || fail "the icon's corner is not see-through"
count() {
    local n=0
    for value in "${values[@]:2}"; do
        ((value == $1)) && n=$((n + 1))
    done
    echo "$n"
}
blue=$(count $((0xFF0000AA)))
green=$(count $((0xFF00AA00)))
((blue > 400)) || fail "only $blue pixels of the board's blue in the icon"
((green > 200)) || fail "only $green pixels of the green stones in the icon"
xdotool windowclose "$window"
await_end 10
echo "the window's icon: 64x64, $blue pixels of the board's blue, $green of the green stones"
