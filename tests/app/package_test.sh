#!/usr/bin/env bash
# The Debian package, built from this tree as `./build.sh deb` builds it: lintian finds no error
# and no warning; unpacked into a throwaway root it holds the game where Debian puts games, the
# binary stripped (its symbols in the -dbgsym package) and depending on the libraries
# dpkg-shlibdeps found; and the unpacked binary plays a golden game to its expected outputs.
#   tests/app/package_test.sh OUT_DIR VERSION   (the project's, as CMake read it)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$1"
version="$2"
source "$here/tests/app/fail.sh"

bash "$here/tools/build_deb.sh" "$out" >"$out.log" 2>&1 || {
    tail -n 40 "$out.log" >&2
    fail "the package did not build (the whole log: $out.log)"
}
arch=$(dpkg --print-architecture)
deb="$out/kolumbra_${version}_$arch.deb"
[[ -f "$deb" ]] || fail "no $deb"
[[ -f "$out/kolumbra-dbgsym_${version}_$arch.deb" ]] || fail "no -dbgsym package"

findings=$(lintian --fail-on error,warning "$out/kolumbra_${version}_$arch.changes" 2>&1) ||
    fail "lintian: $findings"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
binary="$root/usr/games/kolumbra"
for file in usr/games/kolumbra usr/share/man/man6/kolumbra.6.gz \
    usr/share/applications/kolumbra.desktop usr/share/metainfo/example.kolumbra.kolumbra.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/kolumbra.png usr/share/icons/hicolor/scalable/apps/kolumbra.svg \
    usr/share/doc/kolumbra/copyright; do
    [[ -f "$root/$file" ]] || fail "the package has no /$file"
done
sections=$(readelf -S --wide "$binary")
[[ "$sections" != *.symtab* && "$sections" != *.debug_info* ]] || fail "the binary is not stripped"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libsdl2-2.0-0* && "$depends" == *libpng16-16* ]] ||
    fail "the package depends on '$depends', without SDL2 and libpng"

[[ "$("$binary" --version)" == "kolumbra $version" ]] || fail "the installed binary's version"
bash "$here/tests/golden/check.sh" "$binary" "$here/tests/golden/player_wins.script" ||
    fail "the installed binary's golden run"
echo "$deb: lintian clean, stripped, depends on $depends; its binary plays the golden game"
