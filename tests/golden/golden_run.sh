# shellcheck shell=bash
# Sourced by check.sh and regenerate.sh: one scripted run and the outputs a golden file keeps.
#   golden_run BINARY NAME.script OUT_DIR
# writes OUT_DIR/NAME.state, NAME.tones, NAME.png and the screenshot's checksum NAME.png.sha256.
golden_run() {
    local binary="$1" script="$2" out="$3"
    local name
    name=$(basename "$script" .script)
    "$binary" --headless --script "$script" --state "$out/$name.state" \
        --tones "$out/$name.tones" --screenshot "$out/$name.png"
    sha256sum "$out/$name.png" | cut -d' ' -f1 >"$out/$name.png.sha256"
}
