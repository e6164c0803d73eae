#!/usr/bin/env bash
# Runs a fuzz target from its seed corpus. What it finds on the way goes to a scratch corpus
# (or to the one given with KOLUMBRA_FUZZ_CORPUS, kept for a later run), never into the
# repository; an input that fails is saved in the current folder and named in the output.
#   tests/fuzz/run.sh FUZZER SEED_CORPUS [LIBFUZZER_OPTIONS...]
#   e.g. tests/fuzz/run.sh build-fuzz/tests/fuzz/fuzz_music tests/fuzz/corpus/music -runs=100000000
set -euo pipefail

if [[ $# -lt 2 || ! -x "$1" || ! -d "$2" ]]; then
    echo "usage: $0 FUZZER SEED_CORPUS [LIBFUZZER_OPTIONS...]" >&2
    exit 2
fi
fuzzer="$1"
seeds="$2"
shift 2
corpus="${KOLUMBRA_FUZZ_CORPUS:-}"
if [[ -z "$corpus" ]]; then
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
fi
mkdir -p "$corpus"
# A hang is any input that takes ten seconds; leaks and every sanitizer report are failures.
"$fuzzer" -seed=1 -timeout=10 -print_final_stats=1 "$@" "$corpus" "$seeds"
