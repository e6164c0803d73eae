#!/usr/bin/env bash
# `cmake --install` into a staging folder puts what a desktop looks for where it looks: the
# binary in bin/, its man page in share/man/man6, the desktop entry in share/applications, and the
# icon in share/icons/hicolor at each size and scalable, the software centre's entry in
# share/metainfo, all of them well-formed and naming each other.
#   tests/app/install_layout.sh path/to/build ICON_SIZE...
set -euo pipefail

build=$(realpath "$1")
shift
icon_sizes=("$@")
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/fail.sh"

((${#icon_sizes[@]} > 0)) || fail "no icon sizes given after the build folder"
cmake --install "$build" --prefix "$staging" >/dev/null || fail "cmake --install"

binary="$staging/bin/kolumbra"
[[ -x "$binary" ]] || fail "no binary in bin/"
version=$("$binary" --version) || fail "the installed binary does not run"

man="$staging/share/man/man6/kolumbra.6"
[[ -f "$man" ]] || fail "no man page in share/man/man6"
warnings=$(groff -man -ww -z "$man" 2>&1)
[[ -z "$warnings" ]] || fail "the man page: $warnings"
grep -q "^\.TH KOLUMBRA 6 .*\"Kolumbra ${version#kolumbra }\"" "$man" ||
    fail "the man page is not of $version"

entry="$staging/share/applications/kolumbra.desktop"
[[ -f "$entry" ]] || fail "no desktop entry in share/applications"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ -x "$staging/bin/${exec_line%% *}" ]] || fail "the entry runs '$exec_line', which is not installed"
icon_name=$(sed -n 's/^Icon=//p' "$entry")

# Each size's PNG: its width and height in the header, and RGBA (colour type 6).
for size in "${icon_sizes[@]}"; do
    icon="$staging/share/icons/hicolor/${size}x${size}/apps/$icon_name.png"
    [[ -f "$icon" ]] || fail "no icon '$icon_name' at ${size}x${size}"
    header=$(od -An -tx1 -j16 -N10 "$icon" | tr -d ' \n')
    expected=$(printf '%08x%08x0806' "$size" "$size")
    [[ "$header" == "$expected" ]] || fail "the ${size}x${size} icon's header is $header"
done
svg="$staging/share/icons/hicolor/scalable/apps/$icon_name.svg"
[[ -f "$svg" ]] || fail "no scalable icon '$icon_name'"
python3 - "$svg" <<'PYTHON' || fail "the scalable icon is not a square SVG with its holes"
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
svg = "{http://www.w3.org/2000/svg}"
_, _, width, height = root.get("viewBox").split()
assert root.tag == svg + "svg" and width == height
assert len(root.findall(svg + "circle")) >= 16
PYTHON
metainfo=("$staging"/share/metainfo/*.metainfo.xml)
[[ -f "${metainfo[0]}" ]] || fail "no software centre entry in share/metainfo"
grep -q "<launchable type=\"desktop-id\">${entry##*/}</launchable>" "${metainfo[0]}" ||
    fail "${metainfo[0]##*/} does not launch ${entry##*/}"
echo "installed: $version, its man page, a valid desktop entry, the icon at ${#icon_sizes[@]} sizes and" \
    "scalable, and ${metainfo[0]##*/}"
