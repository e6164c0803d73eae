#!/usr/bin/env bash
# The Windows installer under Wine: it installs without asking (/S), the installed program runs,
# and the uninstaller leaves nothing of it behind: no files, no Start-menu entry, no registry
# key. Uses the Wine prefix of the run (WINEPREFIX).
#   tests/app/installer_under_wine.sh path/to/wine64 path/to/kolumbra-VERSION-windows-x64-setup.exe VERSION
set -euo pipefail

wine="$1"
setup=$(realpath "$2")
version="$3"
: "${WINEPREFIX:?the run sets WINEPREFIX}"
folder="$WINEPREFIX/drive_c/Program Files/Kolumbra"
entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kolumbra.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kolumbra'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
# A Wine service that a program starts lives on after it and would hold the test's output open,
# so that the test never ended: what runs under Wine writes into files.
run() {
    "$wine" "$@" </dev/null >"$work/stdout" 2>"$work/stderr"
}
registered() {
    run reg query "$key"
}

[[ ! -e "$folder" ]] || fail "Kolumbra is installed before the test"
run "$setup" /S || fail "the installer ended with status $?"
for file in kolumbra.exe README.txt LICENSE.txt uninstall.exe; do
    [[ -f "$folder/$file" ]] || fail "the installer put no $file in Program Files\\Kolumbra"
done
[[ -f "$entry" ]] || fail "the installer made no Start-menu entry"
registered || fail "the installer did not register its uninstaller"
run 'C:\Program Files\Kolumbra\kolumbra.exe' --version ||
    fail "the installed program ended with status $?"
said=$(tr -d '\r' <"$work/stdout")
[[ "$said" == "kolumbra $version" ]] || fail "the installed program said '$said'"

# The uninstaller runs from a copy of its own, which it starts and leaves: wait for its work.
run 'C:\Program Files\Kolumbra\uninstall.exe' /S || fail "the uninstaller ended with status $?"
for _ in $(seq 300); do
    [[ -e "$folder" || -e "$entry" ]] || break
    sleep 0.1
done
[[ ! -e "$folder" ]] || fail "the uninstaller left $(ls "$folder")"
[[ ! -e "$entry" ]] || fail "the uninstaller left the Start-menu entry"
! registered || fail "the uninstaller left its registry key"
