#!/usr/bin/env python3
"""The CPU time of whole scripted games on the headless host: each script run many times as a
separate process, the median of the user and system time the process used.

    bench/headless_game.py build/kolumbra [SCRIPT...] [--runs N]

Without scripts it runs the golden whole games (a player's win, a computer's win at the expert
level, a time-out)."""
import argparse
import pathlib
import resource
import statistics
import subprocess
import sys

here = pathlib.Path(__file__).resolve().parent
# The empty script: the process start and the logo screen up to its first wait for a key.
empty_script = here / "empty.script"
default_scripts = [here.parent / "tests/golden" / f"{name}.script"
                   for name in ("player_wins", "computer_wins", "time_out")]


def cpu_seconds(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("scripts", nargs="*", type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=21)
    options = parser.parse_args()
    print(f"{'script':<20} {'median CPU ms':>14} {'min':>8} {'max':>8}")
    for script in [empty_script] + (options.scripts or default_scripts):
        times = [cpu_seconds([options.binary, "--headless", "--script", str(script)])
                 for _ in range(options.runs)]
        print(f"{script.stem:<20} {1000 * statistics.median(times):>14.1f} "
              f"{1000 * min(times):>8.1f} {1000 * max(times):>8.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
