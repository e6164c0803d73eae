#!/usr/bin/env bash
# How steady the window's clock is, as the X server sees its picture change: the think-time
# bar's steps (18 clock ticks, 989.0 ms) during a player's move at 15 s, and the options menu's
# blinking pointer (3 ticks a phase, 164.8 ms). Plays each under a virtual X server with a script
# that the window plays back and then waits; prints the median, the smallest and the largest
# interval, and the time from the first step of the bar to its last.
#
#   bench/window_timing.sh path/to/kolumbra
#
# Needs Xvfb, and beside the binary the probe kolumbra_damage_times (built with the rest).
set -euo pipefail

if [[ $# -ne 1 || ! -x "$1" ]]; then
    echo "usage: $0 path/to/kolumbra" >&2
    exit 2
fi
binary=$(realpath "$1")
probe="$(dirname "$binary")/kolumbra_damage_times"
[[ -x "$probe" ]] || { echo "no $probe: build the target kolumbra_damage_times" >&2; exit 2; }
# shellcheck source=tools/virtual_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/virtual_display.sh"

# measure NAME SCRIPT FROM_S TO_S: the bursts of drawing from FROM_S to TO_S after the start.
measure() {
    local name="$1" script="$2" from_s="$3" to_s="$4" work
    work=$(mktemp -d)
    start_virtual_display "$work"
    printf '%s\n' "$script" >"$work/run.script"
    "$probe" "$to_s" >"$work/bursts" &
    local probe_pid=$!
    sleep 0.2
    SDL_AUDIODRIVER=dummy "$binary" --window 640x480 --script "$work/run.script" \
        >/dev/null 2>&1 &
    local game_pid=$!
    wait "$probe_pid"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    awk -v from="$((from_s * 1000))" '$1 >= from' "$work/bursts" >"$work/steps"
    local span_ms
    span_ms=$(awk 'NR == 1 { first = $1 } { last = $1 } END { printf "%.1f", last - first }' \
        "$work/steps")
    awk 'NR > 1 { print $1 - previous } { previous = $1 }' "$work/steps" | sort -n |
        awk -v name="$name" -v span="$span_ms" '
            { d[NR] = $1 }
            END {
                printf "%s: %d intervals, median %.1f ms, from %.1f to %.1f ms; first to last %s ms\n",
                       name, NR, d[int((NR + 1) / 2)], d[1], d[NR], span
            }'
    rm -rf "$work"
}

# The bar: logo, title, a new game, the player starts; 15 steps until the time-out.
measure "think-time bar" "wait:4 Enter wait:1 Enter wait:1 j wait:60" 8 21
# The pointer: logo, then the menu waits.
measure "menu pointer" "wait:4 Enter wait:60" 8 28
