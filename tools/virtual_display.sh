# shellcheck shell=bash
# Sourced by the window test and the window benchmark: starts Xvfb on a display it picks itself.
#   start_virtual_display WORK_DIR   sets xvfb_pid and exports DISPLAY; returns 1 if Xvfb fails
#   run_on_virtual_display COMMAND... runs COMMAND on a virtual display of its own, with a scratch
#                                     folder for it, ends both and returns COMMAND's status
# It also exports XDG_CONFIG_HOME: the programs on the virtual display keep their settings (the
# window's shape) in WORK_DIR/config, never in the user's own.
virtual_screen=1280x1024x24

start_virtual_display() {
    local work="$1"
    # -noreset: the server would otherwise reset when its last client leaves, refusing the
    # connections of a program that starts at that moment.
    Xvfb -displayfd 3 -screen 0 "$virtual_screen" -nolisten tcp -noreset \
        3>"$work/display" 2>"$work/xvfb.log" &
    # shellcheck disable=SC2034  # for the caller, which ends the server
    xvfb_pid=$!
    for _ in $(seq 600); do
        [[ -s "$work/display" ]] && break
        sleep 0.05
    done
    if [[ ! -s "$work/display" ]]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
    export XDG_CONFIG_HOME="$work/config"
}

run_on_virtual_display() {
    local work status=0
    work=$(mktemp -d)
    if start_virtual_display "$work"; then
        "$@" || status=$?
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null || true
    else
        status=1
    fi
    rm -rf "$work"
    return "$status"
}
