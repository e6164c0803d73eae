# shellcheck shell=bash
# Sourced by the window benchmarks: what a running process costs while it waits, from /proc.
#   idle_figures PID SECONDS   measures for SECONDS and prints the CPU it used (% of a core), its
#                              peak RSS (KiB) and the most threads seen; fails when it has ended
#   median_of_column N FILE    the median of the Nth number on the lines of FILE
#   probed_ms WHAT FILE        the milliseconds after start that the frame probe reported for
#                              WHAT ('first picture shown', 'window first drawn') in FILE

idle_figures() {
    local pid="$1" seconds="$2" before after threads most=0
    # Time on the CPU in ns, from the scheduler, summed over the threads.
    cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
    before=$(cpu_ns)
    for _ in $(seq "$seconds"); do
        sleep 1
        kill -0 "$pid" 2>/dev/null || return 1
        threads=$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")
        ((threads > most)) && most=$threads
    done
    after=$(cpu_ns)
    awk -v n=$((after - before)) -v s="$seconds" -v t="$most" \
        -v kib="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")" \
        'BEGIN { printf "%.4f %d %d\n", 100 * n / 1e9 / s, kib, t }'
}

median_of_column() {
    awk -v c="$1" '{ print $c }' "$2" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

probed_ms() {
    sed -n "s/^kolumbra probe: $1 after \([0-9.]*\) ms$/\1/p" "$2"
}
