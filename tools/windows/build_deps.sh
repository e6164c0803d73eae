#!/usr/bin/env bash
# Builds static SDL2 and libpng for 64-bit Windows from Debian's own source packages, with
# Debian's patches, into PREFIX (zlib comes built, from libz-mingw-w64-dev). What is built stays:
# a second run with the same versions does nothing.
#   tools/windows/build_deps.sh WORK_DIR PREFIX
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$1"
prefix="$2"
toolchain="$here/mingw-w64.cmake"
mkdir -p "$work" "$prefix"

# build_source PACKAGE CMAKE_OPTIONS...: the package's source as Debian ships it, built and
# installed into PREFIX, unless this version already is.
build_source() {
    local package="$1"
    shift
    local version
    version="$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
    if [ -z "$version" ]; then
        echo "kolumbra: no source package $package: add a deb-src line for Debian's archive" >&2
        exit 1
    fi
    local stamp="$prefix/.built-$package-$version"
    [ -e "$stamp" ] && return 0
    local source="$work/$package-$version"
    rm -rf "$source" "$work/build-$package"
    mkdir -p "$work/download"
    (cd "$work/download" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1)
    dpkg-source --no-check -x "$work/download/${package}_${version#*:}.dsc" "$source" >/dev/null
    cmake -S "$source" -B "$work/build-$package" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DKOLUMBRA_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$work/build-$package" -j "$(nproc)" >/dev/null
    cmake --install "$work/build-$package" >/dev/null
    touch "$stamp"
}

build_source libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
build_source libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
