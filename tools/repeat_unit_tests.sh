#!/usr/bin/env bash
# Runs every unit-test binary of a build again, several times over in a shuffled order, so that a
# test that races a thread or depends on the order of the others fails on the run that brings it.
#   tools/repeat_unit_tests.sh BUILD_DIR [REPEATS]
set -euo pipefail

if [[ $# -lt 1 || ! -d "$1" ]]; then
    echo "usage: $0 BUILD_DIR [REPEATS]" >&2
    exit 2
fi
build=$(realpath "$1")
repeats="${2:-10}"
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A sanitizer build's leak check knows the libraries' own leaks, as under CTest.
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp:print_suppressions=0"
# The tests write their temporary files where they are started: a folder of this run's own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
failed=0
for binary in "$build"/*_tests; do
    [[ -x "$binary" ]] || continue
    if ! "$binary" --gtest_repeat="$repeats" --gtest_shuffle --gtest_brief=1 >"$scratch/log" 2>&1; then
        echo "$(basename "$binary") failed in $repeats shuffled repeats:" >&2
        grep -E '^\[  FAILED  \]|Failure|random seed|Note: Randomizing' "$scratch/log" | head -20 >&2
        failed=1
    fi
done
[[ $failed -eq 0 ]] && echo "every unit test passed $repeats shuffled repeats"
exit "$failed"
