#!/usr/bin/env bash
# Builds the Debian package from a copy of the tree, so that dpkg-buildpackage's results (which
# it puts beside the source folder) land in OUT_DIR and the tree stays as it was. The version is
# the project's own, from CMakeLists.txt, written into the copy's debian/changelog.
#   tools/build_deb.sh OUT_DIR [JOBS]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$1"
jobs="${2:-$(nproc)}"
mkdir -p "$out"
out=$(realpath "$out")

version=$(sed -n 's/^project(kolumbra VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")
if [[ -z "$version" ]]; then
    echo "kolumbra: no project VERSION in $here/CMakeLists.txt; write it as project(kolumbra VERSION X.Y.Z ...)" >&2
    exit 1
fi
# The date of the last commit, so that the same tree gives the same package.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source_dir="$work/kolumbra-$version"
mkdir "$source_dir"
tar -C "$here" --exclude-vcs --exclude=./build --exclude='./build-*' -cf - . | tar -C "$source_dir" -xf -
maintainer=$(sed -n 's/^Maintainer: //p' "$here/debian/control")
cat >"$source_dir/debian/changelog" <<EOF
kolumbra ($version) unstable; urgency=medium

  * Kolumbra $version.

 -- $maintainer  $(date -R -u -d "@$epoch")
EOF

(cd "$source_dir" && SOURCE_DATE_EPOCH="$epoch" dpkg-buildpackage -us -uc -b -j"$jobs")
# Only this build's package is left in the folder.
rm -f "$out"/kolumbra*.deb "$out"/kolumbra*.changes "$out"/kolumbra*.buildinfo
mv "$work"/kolumbra*_"$version"_* "$out/"
echo "built $out/kolumbra_${version}_$(dpkg --print-architecture).deb"
