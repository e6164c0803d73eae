#!/usr/bin/env bash
# What the window costs while the game waits for a key, and how soon it shows its first picture.
# Runs kolumbra under a virtual X server with an audio device (SDL's dummy driver stands in for
# one) and without one, five times each: lets the logo screen pass, then measures for 10 s at
# the title screen, which waits for ever, and in the options menu, whose pointer blinks. Prints
# the medians, and for comparison those of a bare SDL2 window of the same size that shows one
# picture, and of one that then redraws a square as often as the menu's pointer blinks: the
# floors this machine sets for waiting and for waiting in the menu. The window's times are from
# the fork to the X server's MapNotify and to the first frame that is not one colour, as a
# watcher sees them that loads nothing into the program.
#
#   bench/window_idle.sh path/to/kolumbra
#
# Needs Xvfb and xdotool, and beside the binary the watcher and the bare window (targets
# kolumbra_window_watch and kolumbra_bare_window, built with the rest). Builds nothing; ends
# everything it started.
set -euo pipefail

if [[ $# -ne 1 || ! -x "$1" ]]; then
    echo "usage: $0 path/to/kolumbra" >&2
    exit 2
fi
binary=$(realpath "$1")
watcher="$(dirname "$binary")/kolumbra_window_watch"
bare="$(dirname "$binary")/kolumbra_bare_window"
if [[ ! -x "$watcher" || ! -x "$bare" ]]; then
    echo "no watcher or bare window beside $binary: build them with" \
        "cmake --build $(dirname "$binary") --target kolumbra_window_watch kolumbra_bare_window" >&2
    exit 2
fi
runs=5
settle_s=5
key_settle_s=3
measure_s=10

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    stop_watched
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=tools/virtual_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/virtual_display.sh"
# shellcheck source=bench/idle_figures.sh
source "$(dirname "${BASH_SOURCE[0]}")/idle_figures.sh"
start_virtual_display "$work" || exit 1
cd "$work"

# Gives up when the game has ended by itself, naming when.
still_running() {
    kill -0 "$watched_pid" 2>/dev/null && return 0
    echo "kolumbra ended $1 the measurement:" >&2
    cat "$work/stderr" >&2
    exit 1
}
# One run of program $1 with SDL_AUDIODRIVER=$2, pressing key $3 (if any) once it has settled;
# prints: window mapped (ms), first picture (ms), CPU (% of a core), peak RSS (KiB), most threads
# seen, wake-ups a second.
one_run() {
    local program
    read -r -a program <<<"$1"
    SDL_AUDIODRIVER="$2" start_watched "$watcher" "$work/report" "${program[@]}" >"$work/stdout" \
        2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
    sleep "$settle_s"
    if [[ -n "${3:-}" ]]; then
        xdotool key --window "$(xdotool search --name '^Kolumbra$' | head -n1)" "$3"
        sleep "$key_settle_s"
    fi
    still_running before
    local figures
    figures=$(idle_figures "$watched_pid" "$measure_s") || still_running during
    stop_watched
    echo "$mapped_ms $picture_ms $figures"
}

echo "kolumbra window waiting for a key, medians of $runs runs (Xvfb $virtual_screen)"
printf '%-30s %14s %14s %22s %12s %8s %11s\n' "" "window mapped" "first picture" \
    "idle CPU (% of a core)" "peak RSS" "threads" "wake-ups/s"
# SDL knows no audio driver "none": the game finds no device.
# Enter on "Start" opens the options menu, whose pointer blinks.
programs=("$binary" "$binary" "$binary" "$binary" "$bare" "$bare blink")
drivers=(dummy none dummy none none none)
keys=("" "" Return Return "" "")
names=("title, audio device (dummy)" "title, no audio device" "menu, audio device (dummy)"
    "menu, no audio device" "bare SDL2 window" "bare SDL2 window, blinking")
for i in "${!programs[@]}"; do
    : >"$work/results"
    for _ in $(seq "$runs"); do
        one_run "${programs[$i]}" "${drivers[$i]}" "${keys[$i]}" >>"$work/results"
    done
    column() { median_of_column "$1" "$work/results"; }
    printf '%-30s %11s ms %11s ms %22s %8.1f MiB %8s %11s\n' "${names[$i]}" "$(column 1)" \
        "$(column 2)" "$(column 3)" "$(awk -v k="$(column 4)" 'BEGIN { print k / 1024 }')" \
        "$(column 5)" "$(column 6)"
done
