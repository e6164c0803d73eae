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
timeout -k 5 "$seconds" /usr/lib/wine/wine64 "$@" >"$said/stdout" 2>"$said/stderr"
status=$?
cat "$said/stdout"
cat "$said/stderr" >&2
if [[ $status -eq 124 || $status -eq 137 ]]; then
    echo "kolumbra: $1 under Wine did not end within $seconds s, and was stopped" >&2
fi
exit "$status"
