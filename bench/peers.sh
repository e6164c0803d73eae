#!/usr/bin/env bash
# Kolumbra beside the two four-in-a-row games of the Debian desktops, GNOME's four-in-a-row and
# KDE's kfourinline, measured under one virtual X server in one run: the time from start to the
# window mapped, the peak memory, the CPU while each waits for the player (% of a core over 10 s,
# after 5 s to settle) and the most threads seen; the median of three runs each. Then, for
# Kolumbra alone, its first frame, the CPU time of a whole scripted game on the headless host, a
# frame's present time in the window at its default size and one choice of a column at each
# level on the bare rules. Prints the table in Markdown.
#
#   bench/peers.sh BUILD_DIR
#
# BUILD_DIR holds kolumbra, its probe, kolumbra_bench and kolumbra_present_bench (cmake --build
# BUILD_DIR). The two peers are installed if missing (with sudo when not root), for this
# measurement only: the game never needs them. All three run with a D-Bus session bus of their
# own and a scratch home; Kolumbra with SDL's dummy audio device. Ends everything it started.
set -euo pipefail

if [[ $# -ne 1 || ! -x "$1/kolumbra" ]]; then
    echo "usage: $0 BUILD_DIR (holding kolumbra and its benchmarks)" >&2
    exit 2
fi
build=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in kolumbra_bench kolumbra_present_bench libkolumbra_frame_probe.so; do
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

runs=3
settle_s=5
measure_s=10
work=$(mktemp -d)
xvfb_pid=""
bus_pid=""
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [[ -n "$bus_pid" ]] && kill "$bus_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../tools/virtual_display.sh
source "$here/../tools/virtual_display.sh"
# shellcheck source=idle_figures.sh
source "$here/idle_figures.sh"
start_virtual_display "$work" || exit 1
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid")
bus_pid=$(cat "$work/bus.pid")
mkdir -p "$work/home"

# One run of a command; prints: ms to the window mapped, idle CPU (% of a core), peak RSS (KiB),
# most threads, and Kolumbra's first frame (ms, from its probe) or nan.
one_run() {
    local start
    start=$EPOCHREALTIME
    (cd "$work" && HOME="$work/home" DBUS_SESSION_BUS_ADDRESS="$bus" SDL_AUDIODRIVER=dummy \
        KOLUMBRA_PROBE_START=$start exec "$@" >"$work/stdout" 2>"$work/stderr") &
    pid=$!
    local mapped=""
    for _ in $(seq 4000); do
        if [[ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)" ]]; then
            mapped=$(awk -v s="$start" -v n="$EPOCHREALTIME" 'BEGIN { printf "%.0f", (n - s) * 1000 }')
            break
        fi
        sleep 0.005
    done
    [[ -n "$mapped" ]] || { echo "$1 mapped no window" >&2; cat "$work/stderr" >&2; exit 1; }
    sleep "$settle_s"
    local figures
    figures=$(idle_figures "$pid" "$measure_s") || {
        echo "$1 ended while it was measured" >&2
        exit 1
    }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    local frame
    frame=$(probed_ms 'first picture shown' "$work/stderr")
    echo "$mapped $figures ${frame:-nan}"
}

# measure NAME COMMAND...: the medians of the runs, as a row of the table.
rows=()
kolumbra_frame=""
measure() {
    local name="$1"
    shift
    : >"$work/results"
    for _ in $(seq "$runs"); do
        one_run "$@" >>"$work/results"
    done
    column() { median_of_column "$1" "$work/results"; }
    rows+=("$(printf '| %s | %s ms | %.1f MiB | %.3f %% | %s |' "$name" "$(column 1)" \
        "$(awk -v k="$(column 3)" 'BEGIN { print k / 1024 }')" "$(column 2)" "$(column 4)")")
    if [[ "$name" == Kolumbra ]]; then
        kolumbra_frame=$(column 5)
    fi
}

measure "Kolumbra" env LD_PRELOAD="$build/libkolumbra_frame_probe.so" "$build/kolumbra"
measure "GNOME four-in-a-row $(dpkg-query -W -f='${Version}' four-in-a-row)" /usr/games/four-in-a-row
measure "KDE kfourinline $(dpkg-query -W -f='${Version}' kfourinline)" /usr/games/kfourinline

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
    "medians of $runs runs:"
echo
echo "| program | start to window mapped | peak RSS | idle CPU (% of a core) | threads |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Kolumbra alone:"
echo
echo "- first frame: ${kolumbra_frame} ms after start"
echo "- a whole scripted game (tests/golden/computer_wins.script) on the headless host:" \
    "${game_ms} ms of CPU, ${process_ms} ms of which the process start and the logo"
echo "- a frame's present time at the window's default size: $(awk '$1 == "presentWholeFrame" {
    printf "%.2f ms for a whole new page", $2 }' <<<"$present"), $(awk '$1 == "presentStoneSlide" {
    printf "%.2f ms for a sliding stone", $2 }' <<<"$present")"
echo "- one choice of a column on the bare rules: $choices"
