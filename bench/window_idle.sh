#!/usr/bin/env bash
# What the window costs while the game waits for a key: run kolumbra under a virtual X server,
# let the logo screen pass, then measure for 10 s at the title screen, which waits for ever.
#
#   bench/window_idle.sh path/to/kolumbra
#
# Prints the time to the first frame, the CPU used (% of one core), the peak resident memory and
# the threads. Needs Xvfb. Builds nothing; ends everything it started.
set -euo pipefail

if [[ $# -ne 1 || ! -x "$1" ]]; then
    echo "usage: $0 path/to/kolumbra" >&2
    exit 2
fi
binary=$(realpath "$1")
settle_s=5
measure_s=10

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../tools/virtual_display.sh"
start_virtual_display "$work" || exit 1
display=$DISPLAY

(cd "$work" && DISPLAY="$display" KOLUMBRA_BENCH=1 exec "$binary" >"$work/stdout" 2>"$work/stderr") &
game_pid=$!

clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
# Time on the CPU in ns, from the scheduler, summed over the threads: finer than clock ticks.
cpu_ns() { cat /proc/"$game_pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s }'; }
alive() { kill -0 "$game_pid" 2>/dev/null; }
# Gives up when the game has ended by itself, naming when.
still_running() {
    alive && return 0
    echo "kolumbra ended $1 the measurement:" >&2
    cat "$work/stderr" >&2
    exit 1
}

sleep "$settle_s"
still_running before
ticks_before=$(cpu_ticks)
ns_before=$(cpu_ns)
threads_max=0
for _ in $(seq "$measure_s"); do
    sleep 1
    alive || break
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$game_pid/status")
    ((threads > threads_max)) && threads_max=$threads
done
still_running during
ticks_after=$(cpu_ticks)
ns_after=$(cpu_ns)
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")

first_frame=$(sed -n 's/^kolumbra: first frame presented after \([0-9]*\) ms$/\1 ms/p' \
    "$work/stderr")
audio=$(grep -m1 'no audio device' "$work/stderr" || true)

echo "kolumbra window, idle at the title screen (Xvfb $virtual_screen on $display)"
printf '  first frame presented after   %s\n' "${first_frame:-(no report)}"
awk -v t=$((ticks_after - ticks_before)) -v hz="$clock_ticks" -v s="$measure_s" \
    'BEGIN { printf "  CPU over %d s (utime+stime)   %.2f %% of one core\n", s, 100 * t / hz / s }'
awk -v n=$((ns_after - ns_before)) -v s="$measure_s" \
    'BEGIN { printf "  CPU over %d s (scheduler)     %.3f %% of one core\n", s, 100 * n / 1e9 / s }'
awk -v kb="$peak_kb" 'BEGIN { printf "  peak RSS (VmHWM)              %.1f MB\n", kb / 1024 }'
printf '  threads (most seen)           %s\n' "$threads_max"
printf '  audio                         %s\n' "${audio:-a device was opened}"
