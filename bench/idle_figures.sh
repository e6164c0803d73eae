# shellcheck shell=bash
# Sourced by the window benchmarks: how soon a program shows its window, as the X server sees it,
# and what it costs while it waits, from /proc.
#   start_watched WATCHER REPORT COMMAND...
#                              starts COMMAND under the window watcher WATCHER (its report in
#                              REPORT) and waits until the window shows a picture; sets
#                              watched_pid (the program), watcher_pid, mapped_ms and picture_ms;
#                              fails when the program ends or shows nothing within 20 s
#   stop_watched               ends the program started last, and its watcher
#   idle_figures PID SECONDS   measures for SECONDS and prints the CPU it used (% of a core), its
#                              peak RSS (KiB), the most threads seen and its wake-ups a second
#                              (context switches of all its threads); fails when it has ended
#   median_of_column N FILE    the median of the Nth number on the lines of FILE

watched_pid=""
watcher_pid=""
start_watched() {
    local watcher="$1" report="$2"
    shift 2
    : >"$report"
    "$watcher" "$report" "$@" &
    watcher_pid=$!
    watched_pid=""
    for _ in $(seq 2000); do
        if grep -q '^picture ' "$report"; then
            watched_pid=$(awk '$1 == "pid" { print $2 }' "$report")
            # shellcheck disable=SC2034  # for the caller, as picture_ms
            mapped_ms=$(awk '$1 == "mapped" { print $2 }' "$report")
            # shellcheck disable=SC2034
            picture_ms=$(awk '$1 == "picture" { print $2 }' "$report")
            return 0
        fi
        kill -0 "$watcher_pid" 2>/dev/null || break
        sleep 0.01
    done
    echo "$1 showed no picture" >&2
    watched_pid=$(awk '$1 == "pid" { print $2 }' "$report")
    stop_watched
    return 1
}

stop_watched() {
    [[ -n "$watched_pid" ]] && kill "$watched_pid" 2>/dev/null
    # Its status is the program's, ended by a signal.
    [[ -n "$watcher_pid" ]] && { wait "$watcher_pid" 2>/dev/null || true; }
    watched_pid=""
    watcher_pid=""
}

idle_figures() {
    local pid="$1" seconds="$2" before after switches_before switches_after threads most=0
    # Time on the CPU in ns, from the scheduler, summed over the threads.
    cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
    switches() {
        cat /proc/"$pid"/task/*/status 2>/dev/null |
            awk '/^(non)?voluntary_ctxt_switches:/ { s += $2 } END { print s + 0 }'
    }
    before=$(cpu_ns)
    switches_before=$(switches)
    for _ in $(seq "$seconds"); do
        sleep 1
        kill -0 "$pid" 2>/dev/null || return 1
        threads=$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")
        ((threads > most)) && most=$threads
    done
    after=$(cpu_ns)
    switches_after=$(switches)
    awk -v n=$((after - before)) -v s="$seconds" -v t="$most" \
        -v w=$((switches_after - switches_before)) \
        -v kib="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")" \
        'BEGIN { printf "%.4f %d %d %.1f\n", 100 * n / 1e9 / s, kib, t, w / s }'
}

median_of_column() {
    awk -v c="$1" '{ print $c }' "$2" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
