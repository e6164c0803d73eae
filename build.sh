#!/usr/bin/env bash
# Sets up, builds and then plays or tests Kolumbra on Debian or Ubuntu.
#   ./build.sh play [ARGS...]   install what is missing, build, start the game
#   ./build.sh test [--sanitize] install what is missing, build, run every test
#   ./build.sh web [PORT]       install what is missing, build the page for the browser into
#                               build-web/ and serve it on 127.0.0.1 (port 6174 unless given)
#   ./build.sh deb              install what is missing, build the Debian package into build-deb/
#                               and check it with lintian
#   ./build.sh windows          install what is missing, cross-build the game for Windows and make
#                               its zip and installer in build-windows/
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev
          console-setup-linux libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev)
web_packages=(emscripten python3)
deb_packages=(debhelper dpkg-dev fakeroot lintian python3)
test_packages=(xvfb xauth x11-utils xdotool sox chromium desktop-file-utils appstream groff-base clang
               python3 shellcheck pyflakes3 clang-format ffmpeg)
# The Windows build: mingw-w64, zlib built for it, Debian's sources of SDL2 and libpng, NSIS; its
# tests run under Wine.
windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis zip
                  dpkg-dev)
wine_packages=(wine64 xvfb xauth xdotool)
# libFuzzer comes with clang's runtime, a package of its own on Debian 12.
if apt-cache show libclang-rt-dev >/dev/null 2>&1; then
    test_packages+=(libclang-rt-dev)
fi

install_missing() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# build DIR [--target TARGET] [CMAKE_OPTIONS...]
build() {
    local dir="$1"
    shift
    local target=()
    if [ "${1:-}" = "--target" ]; then
        target=(--target "$2")
        shift 2
    fi
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)" "${target[@]}"
}

# Debian's (or Ubuntu's) source packages, which the Windows build builds SDL2 and libpng from.
add_source_packages() {
    if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
        return 0
    fi
    local id codename uri components keyring
    id=$(sed -n 's/^ID=//p' /etc/os-release)
    codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    case "$id" in
        debian)
            uri=http://deb.debian.org/debian components=main
            keyring=/usr/share/keyrings/debian-archive-keyring.gpg ;;
        ubuntu)
            uri=http://archive.ubuntu.com/ubuntu components="main universe"
            keyring=/usr/share/keyrings/ubuntu-archive-keyring.gpg ;;
        *)
            echo "kolumbra: the Windows build takes SDL2 and libpng from Debian's or Ubuntu's" \
                "source packages: add a deb-src line for libsdl2 and libpng1.6" >&2
            exit 1 ;;
    esac
    echo "Adding the source packages of $id $codename to apt's lists"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: %s\nSigned-By: %s\n' \
        "$uri" "$codename" "$codename" "$components" "$keyring" |
        "${sudo[@]}" tee /etc/apt/sources.list.d/kolumbra-deb-src.sources >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# build_windows TARGET...: the Windows build in build-windows/, with what it needs made first:
# static SDL2 and libpng, and the sources a native build generates (the font and the icons).
build_windows() {
    local out="$here/build-windows"
    add_source_packages
    bash "$here/tools/windows/build_deps.sh" "$out/deps" "$out/deps/prefix"
    cmake -S "$here" -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLUMBRA_WEB=OFF >/dev/null
    cmake --build "$out/native" -j "$(nproc)" --target kolumbra_window_icon kolumbra_windows_icon
    cmake -S "$here" -B "$out/cross" -DCMAKE_TOOLCHAIN_FILE="$here/tools/windows/mingw-w64.cmake" \
        -DKOLUMBRA_WINDOWS_DEPS="$out/deps/prefix" -DKOLUMBRA_NATIVE_GENERATED="$out/native/generated" \
        -DKOLUMBRA_PACKAGE_DIR="$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLUMBRA_WERROR=ON >/dev/null
    cmake --build "$out/cross" -j "$(nproc)" "$@"
}

# The Windows build's tests under Wine, in a Wine prefix of the run's own, on a virtual X server
# of the run's own: the desktop process that Wine starts with the prefix, and again whenever a
# program needs it, opens no window anywhere without a display. The Wine server and the prefix
# start first with their output sent away, as each program under Wine does
# (tools/windows/under_wine.sh): a Wine service that inherited a test's output would hold the
# test up.
test_windows() {
    local out="$here/build-windows" status=0 work
    work=$(mktemp -d)
    # shellcheck source=tools/virtual_display.sh
    source "$here/tools/virtual_display.sh"
    if ! start_virtual_display "$work"; then
        rm -rf "$work"
        return 1
    fi
    export WINEPREFIX="$out/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # Debian's wine64 keeps its server beside the loader, off the PATH.
    local wineserver=/usr/lib/wine/wineserver64
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p </dev/null >/dev/null 2>&1
    if timeout 300 /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1; then
        ctest --test-dir "$out/cross" --output-on-failure -j "$(nproc)" || status=$?
    else
        status=1
        echo "kolumbra: Wine could not make its prefix $WINEPREFIX within 300 s" >&2
    fi
    "$wineserver" -k || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
    return "$status"
}

command="${1:-}"
shift || true
case "$command" in
    play)
        install_missing "${packages[@]}"
        # Only the game and what it needs: the tests and benchmarks wait for ./build.sh test.
        build "$here/build" --target kolumbra -DKOLUMBRA_WEB=OFF
        exec "$here/build/kolumbra" "$@"
        ;;
    web)
        install_missing "${packages[@]}" "${web_packages[@]}"
        build "$here/build" --target kolumbra_web -DKOLUMBRA_WEB=ON -DKOLUMBRA_SITE_DIR="$here/build-web"
        exec python3 "$here/tools/web_server.py" "$here/build-web" "$@"
        ;;
    test)
        if [ "${1:-}" = "--sanitize" ]; then
            # The page for the browser is WebAssembly, which the sanitizers do not reach: the
            # first pass has built and tested it.
            install_missing "${packages[@]}" "${test_packages[@]}"
            build "$here/build-sanitize" -DKOLUMBRA_SANITIZE=ON -DKOLUMBRA_WEB=OFF -DKOLUMBRA_WERROR=ON
            ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$(nproc)"
            bash "$here/tools/repeat_unit_tests.sh" "$here/build-sanitize" 3
        else
            install_missing "${packages[@]}" "${web_packages[@]}" "${test_packages[@]}" \
                "${deb_packages[@]}"
            build "$here/build" -DKOLUMBRA_WEB=ON -DKOLUMBRA_SITE_DIR="$here/build-web" \
                -DKOLUMBRA_WERROR=ON
            ctest --test-dir "$here/build" --output-on-failure -j "$(nproc)"
            bash "$here/tools/repeat_unit_tests.sh" "$here/build" 10
            # The fuzz targets, built by clang for libFuzzer, carry both sanitizers themselves.
            build "$here/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DKOLUMBRA_FUZZ=ON -DKOLUMBRA_WEB=OFF \
                -DKOLUMBRA_WERROR=ON
            ctest --test-dir "$here/build-fuzz" --output-on-failure -j "$(nproc)"
            # The Windows build, cross-built and tested under Wine.
            install_missing "${windows_packages[@]}" "${wine_packages[@]}"
            build_windows
            test_windows
        fi
        ;;
    deb)
        install_missing "${packages[@]}" "${deb_packages[@]}"
        bash "$here/tools/build_deb.sh" "$here/build-deb"
        lintian --fail-on error,warning "$here"/build-deb/kolumbra_*.changes
        ;;
    windows)
        install_missing "${packages[@]}" "${windows_packages[@]}"
        build_windows --target kolumbra_packages
        ;;
    *)
        echo "usage: ./build.sh play [ARGS...] | ./build.sh test [--sanitize] | ./build.sh web [PORT] |" \
            "./build.sh deb | ./build.sh windows" >&2
        exit 2
        ;;
esac
