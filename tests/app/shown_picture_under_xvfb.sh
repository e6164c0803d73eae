#!/usr/bin/env bash
# What the window shows on a virtual X server, against the frames presented.
#   tests/app/shown_picture_under_xvfb.sh path/to/shown_picture
set -euo pipefail
# shellcheck source=tools/virtual_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/virtual_display.sh"
run_on_virtual_display "$(realpath "$1")"
