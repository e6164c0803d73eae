#!/usr/bin/env bash
# Sets up, builds and then plays or tests Kolumbra on Debian or Ubuntu.
#   ./build.sh play [ARGS...]   install what is missing, build, start the game
#   ./build.sh test [--sanitize] install what is missing, build, run every test
#   ./build.sh web [PORT]       install what is missing, build the page for the browser into
#                               build-web/ and serve it on 127.0.0.1 (port 6174 unless given)
#   ./build.sh deb              install what is missing, build the Debian package into build-deb/
#                               and check it with lintian
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev
          console-setup-linux libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev)
web_packages=(emscripten python3)
deb_packages=(debhelper dpkg-dev fakeroot lintian python3)
test_packages=(xvfb xauth x11-utils xdotool sox chromium desktop-file-utils appstream groff-base clang
               python3 shellcheck pyflakes3 clang-format ffmpeg)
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
        fi
        ;;
    deb)
        install_missing "${packages[@]}" "${deb_packages[@]}"
        bash "$here/tools/build_deb.sh" "$here/build-deb"
        lintian --fail-on error,warning "$here"/build-deb/kolumbra_*.changes
        ;;
    *)
        echo "usage: ./build.sh play [ARGS...] | ./build.sh test [--sanitize] | ./build.sh web [PORT] | ./build.sh deb" >&2
        exit 2
        ;;
esac
