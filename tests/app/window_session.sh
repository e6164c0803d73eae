# Sourced by the window tests: a virtual X server, the game in a window on it, screenshots by F12.
# The caller sets `binary` (the game) and `work` (a folder of its own, removed at the end), and
# may set `game_env` (variables for the game, SDL's dummy audio driver by default).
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
fail() {
    echo "FAILED: $*" >&2
    [[ -f "$work/stderr" ]] && cat "$work/stderr" >&2
    exit 1
}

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
    for _ in $(seq 1000); do
        window=$(xdotool search --pid "$game_pid" --name '^Kolumbra(: |$)' 2>/dev/null | head -n1) || true
        if [[ -n "$window" ]]; then
            return 0
        fi
        if ! kill -0 "$game_pid" 2>/dev/null; then
            fail "the game ended before its window appeared: $(cat "$work/stderr")"
            return 1
        fi
        sleep 0.01
    done
    fail "no window named Kolumbra appeared within 10 s: $(cat "$work/stderr")"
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
    for _ in $(seq 100); do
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

# Types keys into the window, in xdotool's names.
press() {
    xdotool key --window "$window" "$@"
}
