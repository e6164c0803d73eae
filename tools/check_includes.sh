#!/usr/bin/env bash
# The include rules that keep the game portable, each printed with its breaches:
# - game code (src/core, src/opponent, src/player, src/screens) includes only headers of
#   platform/, core/, screens/, opponent/ and player/ and of the standard library, never SDL, a
#   host or the program's entry, so that the game runs on any host;
# - the bare board and the rules that run on it (the computer's choice of a column and the scan
#   for four in a row) include nothing of the game's shared state or its screens: the board's own
#   header only the standard library, the others only the standard library, each other and the
#   platform's code page and failure headers, so that tests and measurements run them on boards
#   of their own;
# - no folder but app/ includes app/, none but host/ and app/ includes a host, and the code the
#   hosts share includes none of them;
# - the rooms of host/ that every host shares lean on one another in one direction only: the
#   inputs (host/input/), the speaker's sound (host/sound/) and what the program asks of the
#   operating system (host/system/) on none, the files a run writes (host/files/) on the system,
#   and scripts (host/script/) on the inputs, the files and the system;
# - what differs between the systems stands behind host/system/os.h (host/system/posix/,
#   host/system/windows/),
#   host/sdl/desktop.h (host/sdl/linux/, host/sdl/windows/), the video's ffmpeg program
#   (host/video/posix/, host/video/windows/) and the window's capture (app/posix/,
#   app/windows/): only those folders include a header of Windows' or one POSIX alone has, and
#   no file asks which system it is built for.
#   tools/check_includes.sh [SOURCE_DIR]   prints each breach and fails when there is one
set -euo pipefail

source_dir="${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
cd "$source_dir"

failed=0
standard='#[[:space:]]*include[[:space:]]*<[a-z_]+>'

# The include lines of the files or folders given.
includes() {
    grep -rnHE '^[[:space:]]*#[[:space:]]*include' "$@" 2>/dev/null || true
}

# breach LINES MESSAGE...: LINES, when there are any, break the rule MESSAGE says.
breach() {
    local lines="$1"
    shift
    if [[ -n "$lines" ]]; then
        echo "$lines"
        echo "$*" >&2
        failed=1
    fi
}

breach "$(includes src/core src/opponent src/player src/screens |
    grep -vE '#[[:space:]]*include[[:space:]]*"(platform|core|screens|opponent|player)/[^"]+"' |
    grep -vE "$standard" || true)" \
    "game code may include only platform/, core/, screens/, opponent/ and player/ headers" \
    "and the standard library: move what needs a host behind platform/host.h"

breach "$(includes src/core/board.h | grep -vE "$standard" || true)" \
    "the bare board (core/board.h) may include only the standard library"

bare_rules=(src/core/outcome_scan.h src/core/outcome_scan.cpp src/opponent/levels.h
            src/opponent/column_choice.h src/opponent/column_choice.cpp
            src/opponent/line_search.cpp)
breach "$(includes "${bare_rules[@]}" | grep -vE "$standard" |
    grep -vE '#[[:space:]]*include[[:space:]]*"(core/board|core/outcome_scan|opponent/levels|opponent/column_choice|platform/cp437|platform/failure)\.h"' ||
    true)" \
    "the rules on a bare board (${bare_rules[*]}) may include only the standard library," \
    "core/board.h, each other, platform/cp437.h and platform/failure.h: pass the shared state in"

breach "$(includes src/core src/opponent src/player src/screens src/platform src/host |
    grep -E '#[[:space:]]*include[[:space:]]*"app/' || true)" \
    "only the program's entry (src/app) may include app/ headers"

breach "$(includes src/core src/opponent src/player src/screens src/platform |
    grep -E '#[[:space:]]*include[[:space:]]*("host/|<SDL|<emscripten)' || true)" \
    "only src/host and src/app may include a host's headers: the rest reaches a host" \
    "through platform/host.h"

shared_rooms=(input script files sound system)
breach "$(includes "${shared_rooms[@]/#/src/host/}" |
    grep -E '#[[:space:]]*include[[:space:]]*("host/(sdl|headless|web|video)/|<SDL|<emscripten)' ||
    true)" \
    "the code the hosts share (src/host/{$(IFS=,; echo "${shared_rooms[*]}")}) may include no" \
    "single host's headers"

# Each shared room and the rooms it may lean on.
declare -A leans_on=([input]="" [sound]="" [system]="" [files]="system"
                     [script]="input files system")
for room in "${shared_rooms[@]}"; do
    allowed="$room ${leans_on[$room]}"
    breach "$(includes "src/host/$room" |
        grep -E '#[[:space:]]*include[[:space:]]*"host/' |
        grep -vE "#[[:space:]]*include[[:space:]]*\"host/(${allowed// /|})/" || true)" \
        "host/$room/ may lean only on host/{${allowed// /,}}/: move what it needs" \
        "into a room it leans on"
done

system_folders='^src/(host/(system/posix|system/windows|sdl/linux|sdl/windows|video/posix|video/windows)|app/(posix|windows))/'
breach "$(includes src | grep -vE "$system_folders" |
    grep -E '#[[:space:]]*include[[:space:]]*<(windows|winbase|io|process|direct)\.h>' || true)" \
    "only the systems' own folders may include Windows' headers: add what" \
    "is needed to host/system/os.h or host/sdl/desktop.h"

breach "$(includes src | grep -vE "$system_folders" |
    grep -E '#[[:space:]]*include[[:space:]]*<(sys/(file|mman|inotify|eventfd|resource|wait)|poll|pthread|dlfcn|termios|pwd|grp|dirent)\.h>' ||
    true)" \
    "only the systems' own folders may include headers POSIX alone has: add" \
    "what is needed to host/system/os.h or host/sdl/desktop.h"

breach "$(grep -rnHE '^[[:space:]]*#[[:space:]]*(if|elif|ifdef|ifndef).*(_WIN32|_WIN64|__MINGW|__linux__|__unix__|__APPLE__)' src 2>/dev/null || true)" \
    "no source file asks which system it is built for: put each system's side in" \
    "src/host/system/posix/ or src/host/system/windows/ behind host/system/os.h"

exit "$failed"
