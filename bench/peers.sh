#!/usr/bin/env bash
# Kolumbra beside the two four-in-a-row games of the Debian desktops, GNOME's four-in-a-row and
# KDE's kfourinline, and beside the floors a window sets on this machine, a bare SDL2 window and
# a bare Xlib window, measured under one virtual X server in one run. Start-up, in interleaved
# rounds: from the fork to the X server's MapNotify of the first window, and to the first frame
# that is not one colour, as a watcher that loads nothing into the program sees them, with the
# ratios to the bare SDL2 window. Then each program waiting for the player: peak memory, CPU (%
# of a core over 10 s, after 5 s to settle), wake-ups a second and the most threads seen. Then,
# for Kolumbra alone, the CPU time of a whole scripted game on the headless host, a frame's
# present time in the window at its default size and one choice of a column at each level on
# the bare rules. Prints the tables in Markdown.
#
#   bench/peers.sh BUILD_DIR [OTHER_KOLUMBRA]
#
# BUILD_DIR holds kolumbra, the watcher, the bare windows, kolumbra_bench and
# kolumbra_present_bench (cmake --build BUILD_DIR). OTHER_KOLUMBRA, another build of the game
# (an older one, say), is measured beside it in the same rounds. The two peers are installed if
# missing (with sudo when not root), for this measurement only: the game never needs them. All
# run with a D-Bus session bus of their own and a scratch home; Kolumbra with SDL's dummy audio
# device. Ends everything it started.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 || ! -x "$1/kolumbra" || ($# -eq 2 && ! -x "${2:-}") ]]; then
    echo "usage: $0 BUILD_DIR (holding kolumbra and its benchmarks) [OTHER_KOLUMBRA]" >&2
    exit 2
fi
build=$(realpath "$1")
other=""
[[ $# -eq 2 ]] && other=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in kolumbra_bench kolumbra_present_bench kolumbra_window_watch kolumbra_bare_window \
    kolumbra_bare_xlib_window; do
    if [[ ! -e "$build/$tool" ]]; then
        echo "no $build/$tool: build it with cmake --build $build" >&2
        exit 2
    fi
done

peers=(four-in-a-row kfourinline)
missing=()
for package in "${peers[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing ${missing[*]} for the measurement" >&2
    sudo=()
    [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
fi

rounds=12
runs=3
settle_s=5
measure_s=10
work=$(mktemp -d)
xvfb_pid=""
bus_pid=""
cleanup() {
    stop_watched
    [[ -n "$bus_pid" ]] && kill "$bus_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=tools/virtual_display.sh
source "$here/../tools/virtual_display.sh"
# shellcheck source=bench/idle_figures.sh
source "$here/idle_figures.sh"
start_virtual_display "$work" || exit 1
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid")
bus_pid=$(cat "$work/bus.pid")
mkdir -p "$work/home"

names=("Kolumbra")
commands=("$build/kolumbra")
if [[ -n "$other" ]]; then
    names+=("Kolumbra ($other)")
    commands+=("$other")
fi
names+=("GNOME four-in-a-row $(dpkg-query -W -f='${Version}' four-in-a-row)"
    "KDE kfourinline $(dpkg-query -W -f='${Version}' kfourinline)"
    "bare SDL2 window" "bare Xlib window")
commands+=(/usr/games/four-in-a-row /usr/games/kfourinline "$build/kolumbra_bare_window"
    "$build/kolumbra_bare_xlib_window")
bare_sdl=$((${#names[@]} - 2))

cd "$work"

# Starts program $1 (an index) under the watcher, in the scratch home with the session bus.
start_program() {
    HOME="$work/home" DBUS_SESSION_BUS_ADDRESS="$bus" SDL_AUDIODRIVER=dummy \
        start_watched "$build/kolumbra_window_watch" "$work/report" "${commands[$1]}" \
        >"$work/stdout" 2>"$work/stderr" ||
        { echo "${names[$1]} showed no picture:" >&2; cat "$work/stderr" >&2; exit 1; }
}

# Start-up: the programs in turn, round after round, so that a slow moment of the machine falls
# on all of them alike; each ends once it has shown its picture.
for ((i = 0; i < ${#names[@]}; ++i)); do : >"$work/start.$i"; done
for _ in $(seq "$rounds"); do
    for ((i = 0; i < ${#names[@]}; ++i)); do
        start_program "$i"
        echo "$mapped_ms $picture_ms" >>"$work/start.$i"
        stop_watched
    done
done
# Waiting for the player: peak memory, idle CPU, threads and wake-ups, the medians of the runs.
for ((i = 0; i < ${#names[@]}; ++i)); do
    : >"$work/idle.$i"
    for _ in $(seq "$runs"); do
        start_program "$i"
        sleep "$settle_s"
        idle_figures "$watched_pid" "$measure_s" >>"$work/idle.$i" ||
            { echo "${names[$i]} ended while it was measured" >&2; exit 1; }
        stop_watched
    done
done
bare_mapped=$(median_of_column 1 "$work/start.$bare_sdl")
bare_picture=$(median_of_column 2 "$work/start.$bare_sdl")
rows=()
for ((i = 0; i < ${#names[@]}; ++i)); do
    mapped=$(median_of_column 1 "$work/start.$i")
    picture=$(median_of_column 2 "$work/start.$i")
    column() { median_of_column "$1" "$work/idle.$i"; }
    rows+=("$(awk -v name="${names[$i]}" -v m="$mapped" -v p="$picture" -v bm="$bare_mapped" \
        -v bp="$bare_picture" -v kib="$(column 2)" -v cpu="$(column 1)" -v wakeups="$(column 4)" \
        -v threads="$(column 3)" 'BEGIN {
        printf "| %s | %.1f ms | %.1f ms | %.2f× / %.2f× | %.1f MiB | %.3f %% | %.1f | %d |",
            name, m, p, m / bm, p / bp, kib / 1024, cpu, wakeups, threads }')")
done

game_ms=$("$here/headless_game.py" "$build/kolumbra" "$here/../tests/golden/computer_wins.script" \
    --runs 21 | awk '$1 == "computer_wins" { print $2 }')
process_ms=$("$here/headless_game.py" "$build/kolumbra" --runs 21 | awk '$1 == "empty" { print $2 }')
present=$(DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy "$build/kolumbra_present_bench" \
    --benchmark_format=csv 2>/dev/null | awk -F, '/^"present/ { gsub(/"/, "", $1); print $1, $3 }')
choices=$("$build/kolumbra_bench" --benchmark_filter='chooseOnMidGameBoards/(beginner|skilled|expert)$' \
    --benchmark_format=csv 2>/dev/null | awk -F, '/^"choose/ { gsub(/"/, "", $1); sub(/.*\//, "", $1);
        printf "%s%s %.2f µs", (n++ ? ", " : ""), $1, $3 / 1000 }')

echo "Measured $(date +%Y-%m-%d) on $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1)" \
    "($(nproc) CPUs), Debian $(cat /etc/debian_version), under Xvfb $virtual_screen;" \
    "start-up: medians of $rounds interleaved rounds; waiting: medians of $runs runs:"
echo
echo "| program | start → mapped | first picture | × bare SDL2 (mapped / picture) | peak RSS |" \
    "idle CPU (% of a core) | wake-ups/s | threads |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Kolumbra alone:"
echo
echo "- a whole scripted game (tests/golden/computer_wins.script) on the headless host:" \
    "${game_ms} ms of CPU, ${process_ms} ms of which the process start and the logo"
echo "- a frame's present time at the window's default size: $(awk '$1 == "presentWholeFrame" {
    printf "%.2f ms for a whole new page", $2 }' <<<"$present"), $(awk '$1 == "presentStoneSlide" {
    printf "%.2f ms for a sliding stone", $2 }' <<<"$present")"
echo "- one choice of a column on the bare rules: $choices"
