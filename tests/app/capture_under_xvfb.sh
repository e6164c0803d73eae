#!/usr/bin/env bash
# A capture in the window, on a virtual X server: Alt+F12 starts it as a game begins, a few moves,
# F12 and Alt+F12 again stop it; the video it leaves decodes, lasts the stretch between the two
# presses, and its last frame shows what F12 saved at that moment (within H.264's loss: near it,
# and much nearer to it than to the picture at the capture's start), both at the window's 4:3.
#   tests/app/capture_under_xvfb.sh path/to/kolumbra path/to/picture_4x3
set -euo pipefail

binary=$(realpath "$1")
picture_4x3=$(realpath "$2")
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# The peak signal-to-noise ratio of two pictures, in dB.
psnr() {
    ffmpeg -v error -i "$1" -i "$2" -lavfi "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr=stats_file=-" \
        -f null - | sed -n 's/.*psnr_avg:\([0-9.inf]*\).*/\1/p' | tail -n1
}

reference title "Space"
reference menu "Space Enter"
reference question "Space Enter Enter"
reference move "Space Enter Enter j"
start_game --raw-screenshots
sleep 0.8
press space
shows title
press Return
shows menu
press Return
shows question
press j
shows move
start_shot=$(screenshot)
press alt+F12
grep -q 'capturing the session into' "$work/stderr" || sleep 0.5
xdotool search --pid "$game_pid" --name '^Kolumbra: capturing into kolumbra-.*\.mp4$' >/dev/null ||
    fail "the window's title does not say that it captures"
started=$(date +%s.%N)
press --delay 300 Right Right Down
sleep 2.5
press --delay 300 Left Down
sleep 2.5
end_shot=$(screenshot)
press alt+F12
stopped=$(date +%s.%N)
for _ in $(seq 100); do
    grep -q 'the capture is being written to' "$work/stderr" && break
    sleep 0.05
done
video=$(sed -n 's/^kolumbra: the capture is being written to //p' "$work/stderr")
[[ -n "$video" ]] || fail "Alt+F12 did not stop the capture: $(cat "$work/stderr")"
xdotool search --pid "$game_pid" --name '^Kolumbra$' >/dev/null ||
    fail "the window's title still says that it captures"
xdotool windowclose "$window"
await_end 10
for _ in $(seq 1200); do
    [[ -f "$video" ]] && break
    sleep 0.1
done
[[ -f "$video" ]] || fail "no video at $video within two minutes"

errors=$(ffmpeg -v error -i "$video" -f null - 2>&1) || fail "the video does not decode: $errors"
[[ -z "$errors" ]] || fail "decoding the video says: $errors"
length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$video")
awk -v seconds="$length" -v wall="$(echo "$stopped - $started" | bc)" \
    'BEGIN { exit !(seconds > wall - 0.5 && seconds < wall + 0.5) }' ||
    fail "the video lasts $length s, the capture about $(echo "$stopped - $started" | bc) s"
ffmpeg -v error -sseof -0.5 -i "$video" -update 1 -y "$work/last_frame.png"
ffmpeg -v error -i "$work/last_frame.png" -vf scale=640:480:flags=area -y "$work/last.png"
"$picture_4x3" "$end_shot" "$work/end.png"
"$picture_4x3" "$start_shot" "$work/start.png"
to_end=$(psnr "$work/last.png" "$work/end.png")
to_start=$(psnr "$work/last.png" "$work/start.png")
awk -v to_end="$to_end" -v to_start="$to_start" \
    'BEGIN { exit !(to_end == "inf" || (to_end > 36 && to_end > to_start + 10)) }' ||
    fail "the video's last frame is $to_end dB from the F12 picture, $to_start dB from the start's"
echo "the capture of $length s decodes; its last frame is $to_end dB from F12's picture" \
    "($to_start dB from the picture at its start)"
