#!/usr/bin/env bash
# The window's shape kept from one run to the next, on a virtual X server (which keeps it in its
# work folder: tools/virtual_display.sh sets XDG_CONFIG_HOME there). A resized window opens at
# that size next time, full screen stays full screen, --window wins for its run and is not kept,
# a hand-written file is read, a malformed file gets one warning naming its line, the window
# opens as by default and the file is left as it is, and a scripted run neither reads nor
# writes the file.
#   tests/app/window_settings_under_xvfb.sh path/to/kolumbra path/to/close_window
set -euo pipefail

binary=$(realpath "$1")
close_window=$(realpath "$2")
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
kept="$XDG_CONFIG_HOME/kolumbra/window.conf"
[[ "$kept" == "$work/"* ]] || fail "the settings would not be kept in the test's folder"

# Polls until the command succeeds, for up to 10 s.
await() {
    local what="$1"
    shift
    for _ in $(seq 500); do
        "$@" && return 0
        sleep 0.02
    done
    fail "$what"
}
window_size() {
    xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd x
}
size_is() {
    [[ "$(window_size)" == "$1" ]]
}
# Closes the window as a window manager's close button does; the game must end and leave the
# file saying these lines.
close_and_expect() {
    "$close_window" "$window"
    await_end 10
    [[ "$(grep -v '^#' "$kept")" == "$(printf '%s\n' "$@")" ]] ||
        fail "the file says $(cat "$kept"), not $*"
    [[ "$(ls -A "$(dirname "$kept")")" == window.conf ]] ||
        fail "more than the file is left: $(ls -A "$(dirname "$kept")")"
}

# No file yet: no word about it, the default size; resized, then closed.
start_game --mute
await "the window did not open at 1280x960 but $(window_size)" size_is 1280x960
xdotool windowsize --sync "$window" 800 600
close_and_expect fullscreen=no size=800x600
[[ ! -s "$work/stderr" ]] || fail "a run without a settings file said: $(cat "$work/stderr")"

# At the size kept; then full screen, and the size to go back to kept beside it.
start_game --mute
await "the window did not open at the kept 800x600 but $(window_size)" size_is 800x600
# Without a window manager the window keeps its size in full screen; the keys and the close
# reach the game in the order given.
press F11
close_and_expect fullscreen=yes size=800x600

# Opened in full screen (which keeps its size here too), it stays so when closed untouched.
start_game --mute
close_and_expect fullscreen=yes size=800x600

# The command line wins for its run only: untouched, what was kept stays kept; resized, the new
# size is kept beside the full screen kept before.
start_game --mute --window 640x480
await "--window 640x480 did not win: $(window_size)" size_is 640x480
close_and_expect fullscreen=yes size=800x600
start_game --mute
await "after a run with --window the window did not open at the kept 800x600 but $(window_size)" \
    size_is 800x600
close_and_expect fullscreen=yes size=800x600
start_game --mute --window 640x480
await "--window 640x480 did not win: $(window_size)" size_is 640x480
xdotool windowsize --sync "$window" 700 500
close_and_expect fullscreen=yes size=700x500

# Written by hand, with an X, CR LF line ends and a byte order mark: read as the program's own.
printf '\xEF\xBB\xBFfullscreen=no\r\nsize=800X600\r\n' >"$kept"
cp "$kept" "$work/hand-written.before"
start_game --mute
await "a file with 800X600 did not open the window at 800x600 but $(window_size)" size_is 800x600
[[ ! -s "$work/stderr" ]] || fail "a hand-written file got: $(cat "$work/stderr")"
"$close_window" "$window"
await_end 10
cmp -s "$kept" "$work/hand-written.before" || fail "an untouched window rewrote the file"

# A malformed file: one line naming it and the line, then the defaults; the file is left as it is.
printf 'fullscreen=yes\nsize=huge\n' >"$kept"
cp "$kept" "$work/malformed.before"
start_game --mute
await "with a malformed file the window did not open at 1280x960 but $(window_size)" \
    size_is 1280x960
if [[ $(grep -c . "$work/stderr") -ne 1 ]] || ! grep -q "^kolumbra: $kept:2: .*'huge'.*left as it is" "$work/stderr"; then
    fail "a malformed file did not get one line naming it and line 2: $(cat "$work/stderr")"
fi
xdotool windowsize --sync "$window" 900 700
"$close_window" "$window"
await_end 10
cmp -s "$kept" "$work/malformed.before" || fail "the malformed file was saved over: $(cat "$kept")"

# A scripted run leaves the file alone and says nothing of it.
printf 'fullscreen=maybe\n' >"$kept"
cp "$kept" "$work/kept.before"
echo "wait:3 Enter" >"$work/short.script"
"$binary" --headless --script "$work/short.script" 2>"$work/stderr" || fail "the scripted run"
[[ ! -s "$work/stderr" ]] || fail "the scripted run said: $(cat "$work/stderr")"
cmp -s "$kept" "$work/kept.before" || fail "the scripted run changed the file"

echo "the window's size and full screen were kept from run to run, --window won for its run and" \
    "was not kept, a hand-written file was read, a malformed file got one line and was left" \
    "alone, a scripted run left the file alone"
