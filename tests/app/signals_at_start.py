"""SIGINT and SIGTERM at moments all through the window program's start, from the moment the
dynamic loader hands control to the program on: each ends it with status 0 and not a word.
   python3 tests/app/signals_at_start.py path/to/kolumbra
The loader says when it hands over (LD_DEBUG=files), so that each delay counts from the same
moment however busy the machine is; the moments before it belong to the loader alone."""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

DELAYS_MS = (0, 0.5, 1, 2, 3, 4, 6, 10, 30)
LOADER_LINE = re.compile(rb"^\s*\d+:\s")


def start_virtual_display(folder):
    """An Xvfb on a display it picks itself; returns (process, display)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
         "-noreset"], pass_fds=(write_end,), stderr=open(os.path.join(folder, "xvfb.log"), "wb"))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        sys.exit("Xvfb did not start")
    return server, ":" + number


def default_signals():
    for each in (signal.SIGINT, signal.SIGTERM):
        signal.signal(each, signal.SIG_DFL)


def ends_by(binary, display, which, delay_ms):
    """The status and the program's own stderr after the signal came delay_ms after hand-over."""
    game = subprocess.Popen(
        [binary, "--time", "12:00:00"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, preexec_fn=default_signals,
        env=dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_DEBUG="files"))
    said = []
    for line in game.stderr:
        said.append(line)
        if b"transferring control:" in line:
            break
    else:
        game.wait()
        return None, b"".join(said)
    # The delay is the moment the case is about, not a wait for something.
    time.sleep(delay_ms / 1000)
    game.send_signal(which)
    try:
        _, rest = game.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        game.kill()
        _, rest = game.communicate()
    own = [line for line in (said + rest.splitlines(keepends=True))
           if line.strip() and not LOADER_LINE.match(line)]
    return game.returncode, b"".join(own)


def main():
    binary = os.path.realpath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        server, display = start_virtual_display(folder)
        try:
            for which in (signal.SIGINT, signal.SIGTERM):
                for delay_ms in DELAYS_MS:
                    status, own = ends_by(binary, display, which, delay_ms)
                    case = f"{which.name} {delay_ms} ms after the loader"
                    print(f"{case}: status {status}")
                    if status != 0 or own:
                        failures.append(f"{case}: status {status}, stderr "
                                        f"{own.decode(errors='replace')!r}")
        finally:
            server.terminate()
            server.wait()
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
