"""A scripted run rendered as a video, decoded back with FFmpeg's own tools.

    video_test.py exact KOLUMBRA PICTURE_4X3 SCRIPT
    video_test.py playable KOLUMBRA SCRIPT

exact: the lossless .mkv, at 640x480, shows at every 10th frame and at the last the picture that
a run ended at that frame's time leaves, scaled to 4:3 as the window scales it; its sound is the
run's --wav sample for sample, each tone of --tones starts at its time (within a sample beyond
the millisecond --tones rounds to) at its frequency with silence between; it lasts as long as
the run; and one rendered from 5 s on holds the same frames and sound from there.
playable: the .mp4 and the .webm at the default size decode without an error, at 1280x960 and 60
frames a second, last as long as the run and stay within their sizes a minute.
"""

import concurrent.futures
import json
import math
import pathlib
import subprocess
import sys
import tempfile
import wave

RATE = 44100
FPS = 60
SAMPLES_PER_FRAME = RATE // FPS
# What a minute of the game may take at 1280x960: the README gives these.
MOST_BYTES_A_MINUTE = {"mp4": 4_000_000, "webm": 10_000_000}


def run(*command, **options):
    return subprocess.run([str(word) for word in command], check=True, capture_output=True,
                          **options)


def probe(path):
    out = run("ffprobe", "-v", "error", "-count_frames", "-show_entries",
              "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames:"
              "format=duration", "-of", "json", path).stdout
    return json.loads(out)


def decoded_frames(path, width, height, wanted):
    """The frames of the video whose numbers are in `wanted`, as RGB bytes, and how many there
    are."""
    size = width * height * 3
    kept = {}
    with subprocess.Popen(["ffmpeg", "-v", "error", "-i", str(path), "-map", "0:v", "-f",
                           "rawvideo", "-pix_fmt", "rgb24", "-"], stdout=subprocess.PIPE) as ffmpeg:
        count = 0
        while True:
            frame = ffmpeg.stdout.read(size)
            if len(frame) < size:
                break
            if count in wanted:
                kept[count] = frame
            count += 1
    if ffmpeg.returncode != 0:
        sys.exit(f"ffmpeg could not decode {path}")
    return kept, count


def frame_digests(path):
    """The MD5 of each frame's picture, in order."""
    lines = run("ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-f", "framemd5",
                "-").stdout.decode().splitlines()
    return [line.split(",")[-1].strip() for line in lines if not line.startswith("#")]


def reference(kolumbra, picture_4x3, script, work, frame):
    """The run ended at the frame's time, its last picture at 4:3, as RGB bytes."""
    page, picture = work / f"page-{frame}.png", work / f"picture-{frame}.png"
    run(kolumbra, "--headless", "--script", script, "--max-seconds", repr(frame / FPS),
        "--screenshot", page)
    run(picture_4x3, page, picture)
    return run("ffmpeg", "-v", "error", "-i", picture, "-f", "rawvideo", "-pix_fmt", "rgb24",
               "-").stdout


def tone_lines(path):
    tones = []
    for line in pathlib.Path(path).read_text().splitlines():
        start, frequency, duration = line.split("\t")
        tones.append((float(start), float(frequency), float(duration)))
    return tones


def rising_crossings(samples, first, last):
    """The times (in samples, interpolated) where the wave rises through zero in [first, last)."""
    found = []
    for at in range(max(first, 1), last):
        before, after = samples[at - 1], samples[at]
        if before < 0 <= after:
            found.append(at - 1 + (-before) / (after - before))
    return found


def check_sound(samples, wav_samples, tones):
    problems = []
    if samples[:len(wav_samples)] != wav_samples:
        first = next(k for k, (a, b) in enumerate(zip(samples, wav_samples)) if a != b)
        problems.append(f"the sound differs from --wav from sample {first} on")
    if not 0 <= len(samples) - len(wav_samples) <= SAMPLES_PER_FRAME:
        problems.append(f"{len(samples)} samples of sound, --wav has {len(wav_samples)}")
    # A tone's wave starts with the rising edge of its high half, band-limited: it passes half
    # its height at the tone's start, and rings for a few samples on either side of an edge.
    half, ringing, quiet = 4000, 32, 100
    for number, (start, frequency, duration) in enumerate(tones):
        begin, end = start * RATE, (start + duration) * RATE
        previous_end = tones[number - 1][0] + tones[number - 1][2] if number else 0.0
        if number == 0 or previous_end < start - 0.01:
            def value(k):
                return samples[k] if k >= 0 else 0  # silence before the run

            rise = next((k for k in range(int(begin) - ringing, int(end)) if value(k) >= half),
                        None)
            onset = rise - 1 + (half - value(rise - 1)) / (value(rise) - value(rise - 1)) \
                if rise is not None and value(rise - 1) < half else None
            # --tones gives the start to the millisecond.
            if onset is None or abs(onset - begin) > 0.0005 * RATE + 1:
                problems.append(f"the tone at {start} s starts at sample {onset}, not {begin:.1f}")
            quiet_from = int(previous_end * RATE) + ringing if number else 0
            silence = samples[quiet_from:max(quiet_from, int(begin) - ringing)]
            if any(abs(value) > quiet for value in silence):
                problems.append(f"sound before the tone at {start} s, in the silence before it")
        crossings = rising_crossings(samples, int(begin) + 10, int(end) - 10)
        if duration * frequency >= 4:
            measured = (len(crossings) - 1) * RATE / (crossings[-1] - crossings[0])
            if abs(measured - frequency) > 0.005 * frequency:
                problems.append(f"the tone at {start} s sounds at {measured:.1f} Hz, "
                                f"not {frequency} Hz")
    return problems


def exact(kolumbra, picture_4x3, script):
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        video = work / "run.mkv"
        run(kolumbra, "--headless", "--script", script, "--video", video, "--video-size",
            "640x480", "--wav", work / "run.wav", "--tones", work / "run.tones")
        with wave.open(str(work / "run.wav")) as sound:
            wav_samples = list(memoryview(sound.readframes(sound.getnframes())).cast("h"))
        run_s = len(wav_samples) / RATE
        frames_wanted = math.ceil(run_s * FPS)
        wanted = set(range(10, frames_wanted, 10)) | {frames_wanted - 1}
        frames, count = decoded_frames(video, 640, 480, wanted)
        problems = []
        if count != frames_wanted:
            problems.append(f"{count} frames for a run of {run_s} s, not {frames_wanted}")
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            pictures = dict(zip(sorted(wanted), pool.map(
                lambda frame: reference(kolumbra, picture_4x3, script, work, frame),
                sorted(wanted))))
        differing = [frame for frame in sorted(wanted) if frames.get(frame) != pictures[frame]]
        if differing:
            problems.append(f"{len(differing)} of {len(wanted)} frames differ from the run's "
                            f"pictures, the first at frame {differing[0]}")
        decoded = run("ffmpeg", "-v", "error", "-i", video, "-map", "0:a", "-f", "s16le", "-")
        samples = list(memoryview(decoded.stdout).cast("h"))
        problems += check_sound(samples, wav_samples, tone_lines(work / "run.tones"))
        length_s = float(probe(video)["format"]["duration"])
        if abs(length_s - run_s) > 1 / FPS:
            problems.append(f"the video lasts {length_s} s, the run {run_s} s")
        # From 5 s on, as a capture in the window renders its stretch: the same frames and
        # sound as the whole run's from there.
        later = work / "later.mkv"
        run(kolumbra, "--headless", "--script", script, "--video", later, "--video-size",
            "640x480", "--video-from", "5")
        if frame_digests(later) != frame_digests(video)[5 * FPS:]:
            problems.append("the video from 5 s on differs from the whole run's frames")
        later_sound = run("ffmpeg", "-v", "error", "-i", later, "-map", "0:a", "-f", "s16le",
                          "-").stdout
        if later_sound != decoded.stdout[5 * RATE * 2:]:
            problems.append("the video from 5 s on differs from the whole run's sound")
        print(f"{len(wanted)} frames compared of {count}, {len(samples)} samples, "
              f"{len(tone_lines(work / 'run.tones'))} tones")
        return problems


def playable(kolumbra, script):
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        for kind in ("mp4", "webm"):
            video = work / f"run.{kind}"
            run(kolumbra, "--headless", "--script", script, "--video", video, "--wav",
                work / "run.wav")
            with wave.open(str(work / "run.wav")) as sound:
                run_s = sound.getnframes() / RATE
            errors = run("ffmpeg", "-v", "error", "-i", video, "-f", "null", "-").stderr
            if errors:
                problems.append(f"{kind}: decoding says {errors.decode(errors='replace')[:200]}")
            info = probe(video)
            picture = next(s for s in info["streams"] if s["codec_type"] == "video")
            sound = [s for s in info["streams"] if s["codec_type"] == "audio"]
            if (picture["width"], picture["height"], picture["r_frame_rate"]) != (1280, 960,
                                                                                 "60/1"):
                problems.append(f"{kind}: {picture['width']}x{picture['height']} at "
                                f"{picture['r_frame_rate']}")
            if int(picture["nb_read_frames"]) != math.ceil(run_s * FPS) or not sound:
                problems.append(f"{kind}: {picture['nb_read_frames']} frames and "
                                f"{len(sound)} sound streams for a run of {run_s} s")
            length_s = float(info["format"]["duration"])
            if abs(length_s - run_s) > 2 / FPS:
                problems.append(f"{kind}: it lasts {length_s} s, the run {run_s} s")
            a_minute = video.stat().st_size * 60 / length_s
            if a_minute > MOST_BYTES_A_MINUTE[kind]:
                problems.append(f"{kind}: {a_minute / 1e6:.2f} MB a minute")
            print(f"{kind}: {video.stat().st_size} bytes for {length_s} s, "
                  f"{a_minute / 1e6:.2f} MB a minute")
    return problems


def main(arguments):
    mode = arguments[0]
    problems = exact(*arguments[1:]) if mode == "exact" else playable(*arguments[1:])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
