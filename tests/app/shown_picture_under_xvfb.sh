#!/usr/bin/env bash
# What the window shows on a virtual X server, against the frames presented.
#   tests/app/shown_picture_under_xvfb.sh path/to/shown_picture
set -euo pipefail
binary=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tools/virtual_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/virtual_display.sh"
start_virtual_display "$work"
"$binary"
