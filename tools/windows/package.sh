#!/usr/bin/env bash
# Makes the zip and the installer of the Windows build, both named with the version:
# OUT_DIR/kolumbra-VERSION-windows-x64.zip (a folder with kolumbra.exe, README.txt and
# LICENSE.txt) and OUT_DIR/kolumbra-VERSION-windows-x64-setup.exe (NSIS).
#   tools/windows/package.sh CROSS_BUILD_DIR NATIVE_GENERATED_DIR OUT_DIR
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath "$1")"
generated="$(realpath "$2")"
mkdir -p "$3"
out="$(realpath "$3")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="kolumbra-$version-windows-x64"
stage="$out/$name"

rm -rf "$stage" "$out/$name.zip" "$out/$name-setup.exe"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/kolumbra.exe" "$build/kolumbra.exe"
# Notepad's line ends.
sed "s/@VERSION@/$version/; s/\$/\r/" "$here/data/windows/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$here/LICENSE" >"$stage/LICENSE.txt"
touch -r "$here/LICENSE" "$stage"/*
(cd "$out" && zip -q -X -r "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$generated/kolumbra.ico" \
    -DOUTFILE="$out/$name-setup.exe" "$here/data/windows/installer.nsi" >/dev/null
echo "$out/$name.zip"
echo "$out/$name-setup.exe"
