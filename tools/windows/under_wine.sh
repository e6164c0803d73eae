#!/usr/bin/env bash
# Runs a Windows program under Wine for a test, bounded in time, its output through files: the
# Wine services a program starts (the desktop's explorer.exe, services.exe) live on after it with
# its output, and on a test's pipe they would keep the test from ever ending.
#   tools/windows/under_wine.sh PROGRAM.exe [ARGUMENT...]
#   KOLUMBRA_WINE_SECONDS   the bound, 45 s by default: below the tests' own time-outs
set -uo pipefail

seconds="${KOLUMBRA_WINE_SECONDS:-45}"
said=$(mktemp -d)
trap 'rm -rf "$said"' EXIT
run() {
    timeout -k 5 "$seconds" /usr/lib/wine/wine64 "$@" >"$said/stdout" 2>"$said/stderr"
}
# Wine's loader at times fails its own check as a process ends, after the program has ended
# (glibc's dl-fini assertion, status 127): the program is then run once more, and that run
# counts.
loader_failed() {
    [[ $status -eq 127 ]] && grep -q '^Inconsistency detected by ld.so: dl-fini.c' "$said/stderr"
}
run "$@"
status=$?
if loader_failed; then
    echo "kolumbra: Wine's loader failed as $1 ended, after the program: it runs once more" >&2
    run "$@"
    status=$?
fi
cat "$said/stdout"
cat "$said/stderr" >&2
if [[ $status -eq 124 || $status -eq 137 ]]; then
    echo "kolumbra: $1 under Wine did not end within $seconds s, and was stopped" >&2
fi
exit "$status"
