# shellcheck shell=bash
# Sourced by the window tests: a virtual X server, the game in a window on it, screenshots by F12.
# The caller sets `binary` (the game) and `work` (a folder of its own, removed at the end), and
# may set `game_env` (variables for the game, SDL's dummy audio driver by default). A caller may
# set failures=0 to go on with the next case after a failure (fail.sh), so start_game returns
# after it.
: "${binary:?the caller sets binary}" "${work:?the caller sets work}"
xvfb_pid=""
game_pid=""
game_env=(SDL_AUDIODRIVER=dummy)
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# What the game said, but for the screenshots the test took.
fail_details() {
    [[ -f "$work/stderr" ]] && grep -v 'screenshot saved to' "$work/stderr" >&2
}
source "$(dirname "${BASH_SOURCE[0]}")/fail.sh"
# How long after a screen the menu's pointer shows its other colour: its phase is three clock
# ticks, and the tests take a shot a little later than that.
# shellcheck disable=SC2034  # for the callers
blink_s=0.165

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/virtual_display.sh"
start_virtual_display "$work" || fail "no virtual display"
mkdir -p "$work/shots"

# Starts the game with the given arguments (paths in them absolute: it runs in $work/shots);
# sets game_pid and window (its title is the game's name, or that followed by a note, as while a
# script plays back). The window is looked for every 10 ms (xdotool's --sync looks twice a
# second), so that a test can act on it while the game is still starting.
start_game() {
    (cd "$work/shots" && exec env "${game_env[@]}" "$binary" "$@" 2>"$work/stderr") &
    game_pid=$!
    window=""
    for _ in $(seq 3000); do
        window=$(xdotool search --pid "$game_pid" --name '^Kolumbra(: |$)' 2>/dev/null | head -n1) || true
        if [[ -n "$window" ]]; then
            return 0
        fi
        if ! kill -0 "$game_pid" 2>/dev/null; then
            fail "the game ended before its window appeared: $(cat "$work/stderr")"
            # shellcheck disable=SC2317  # reached where the caller's fail goes on
            return 1
        fi
        sleep 0.01
    done
    fail "no window named Kolumbra appeared within 30 s: $(cat "$work/stderr")"
    # shellcheck disable=SC2317  # reached where the caller's fail goes on
    return 1
}

# Waits for the game to end; fails unless it ends with status 0 within the given seconds.
await_end() {
    local status=0
    timeout "$1" tail --pid="$game_pid" -f /dev/null || fail "the game did not end within $1 s"
    wait "$game_pid" || status=$?
    game_pid=""
    [[ $status -eq 0 ]] || fail "the game ended with status $status"
}

# F12 saves the window's picture (the frame itself, 640 x 350, given --raw-screenshots, which
# the tests that compare it with a scripted run's --screenshot use); waits for the file the game
# names on stderr.
screenshot() {
    local before
    before=$(grep -c 'screenshot saved to' "$work/stderr" || true)
    xdotool key --window "$window" F12
    for _ in $(seq 400); do
        if (($(grep -c 'screenshot saved to' "$work/stderr" || true) > before)); then
            sed -n 's/^kolumbra: screenshot saved to //p' "$work/stderr" | tail -n1
            return 0
        fi
        sleep 0.05
    done
    fail "F12 saved no screenshot"
}

# The width and height of a PNG file, as WIDTHxHEIGHT.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" \
        $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

# Waits until the window shows one of the given pictures: F12 every 50 ms, for 30 s at most (a
# loaded machine draws late, never otherwise); with --top ROWS, only the pictures' first ROWS
# rows must match. Prints the shot that matched; returns 1 if none did, the last shot kept at
# $work/last_shot.png.
await_picture() {
    local same=(cmp -s) shot expected
    if [[ "$1" == --top ]]; then
        same=(python3 "$(dirname "${BASH_SOURCE[0]}")/same_top_rows.py" "$2")
        shift 2
    fi
    for _ in $(seq 600); do
        shot=$(screenshot)
        for expected in "$@"; do
            if "${same[@]}" "$shot" "$expected"; then
                echo "$shot"
                return 0
            fi
        done
        mv "$shot" "$work/last_shot.png"
        sleep 0.05
    done
    return 1
}

# The screen NAME as a scripted run shows it after KEYS, as $work/NAME.png, and a blink of the
# menu's pointer later, as $work/NAME.blink.png; further arguments go to both runs (--time).
reference() {
    local name="$1" keys="$2"
    shift 2
    echo "$keys" >"$work/$name.script"
    echo "$keys wait:$blink_s" >"$work/$name.blink.script"
    for script in "$name" "$name.blink"; do
        "$binary" --headless "$@" --script "$work/$script.script" \
            --screenshot "$work/$script.png" || fail "the scripted run of the $name screen"
    done
}

# The script FILE's tokens as the game reads them, one a line.
script_tokens() {
    "$binary" --headless --tokens --script "$1" || fail "the game cannot read the script $1"
}

# Waits for the window to show the screen NAME made by reference, the pointer in either phase;
# the last shot is kept in TMPDIR when it does not come.
shows() {
    if ! await_picture "$work/$1.png" "$work/$1.blink.png" >/dev/null; then
        cp "$work/last_shot.png" "${TMPDIR:-/tmp}/kolumbra-window-$1.png"
        fail "the window did not come to show the $1 screen (its last shot is kept at" \
            "${TMPDIR:-/tmp}/kolumbra-window-$1.png)"
    fi
}

# Types keys into the window, in xdotool's names.
press() {
    xdotool key --window "$window" "$@"
}
