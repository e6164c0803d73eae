#!/usr/bin/env bash
# Makes the README's pictures anew with a built tree: the title and game screens
# (docs/screenshots.script), the software centre's 4:3 copies of them, and the moving picture of
# a game (docs/clip.script, an animated WebP; needs FFmpeg's ffmpeg program).
#   tools/docs_pictures.sh [BUILD_FOLDER]
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build}"
"$build/kolumbra" --headless --script docs/screenshots.script
for name in title game; do
    "$build/picture_4x3" "docs/$name.png" "docs/$name-4x3.png"
done
"$build/kolumbra" --headless --script docs/clip.script --video docs/game.webp --video-size 640x480
