#!/usr/bin/env bash
# The long soak: random keys for the whole program on the headless host until KEYS keys (ten
# million by default) have been typed, in JOBS processes side by side, each with seeds of its
# own; one session in a thousand of those a script holds whole also runs through the program.
# Prints each process's summary and the time it took; exits 1 when any session had a problem
# (each is named with the command that reruns it).
#
#   bench/soak.sh BUILD_DIR [KEYS] [JOBS]      e.g. bench/soak.sh build-sanitize 1000000
set -euo pipefail

if [[ $# -lt 1 || ! -x "$1/kolumbra_soak" || ! -x "$1/kolumbra" ]]; then
    echo "usage: $0 BUILD_DIR [KEYS] [JOBS] (BUILD_DIR holds kolumbra and kolumbra_soak)" >&2
    exit 2
fi
build=$(realpath "$1")
keys=${2:-10000000}
jobs=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$(date +%s)
pids=()
for job in $(seq 0 $((jobs - 1))); do
    "$build/kolumbra_soak" --keys $(((keys + jobs - 1) / jobs)) --seed $((1 + job * 1000000000)) \
        --binary "$build/kolumbra" --every 1000 >"$work/$job.out" 2>"$work/$job.err" &
    pids+=($!)
done
status=0
for job in "${!pids[@]}"; do
    wait "${pids[$job]}" || status=1
    echo "job $job, seeds from $((1 + job * 1000000000)):"
    cat "$work/$job.out" "$work/$job.err"
done
echo "$keys keys in $jobs processes took $(($(date +%s) - start)) s on $(nproc) cores"
exit $status
