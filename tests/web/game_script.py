"""The game the browser test plays, as a script for the headless scripted run and for the
browser alike: keys, waits without a key, and shot:NAME where the pictures are compared."""

import subprocess

import png_pixels

START_TIME = "12:00:00"

# The logo and its tune; the title screen after three seconds without a key; "Start" opens the
# options menu with its blinking pointer, "Neues Spiel starten" asks who begins; the player
# begins, the expert computer answers every move and wins on a diagonal with its tune, and the
# menu opens over the finished board.
GAME = """
shot:logo wait:3 shot:title Enter shot:menu Enter shot:question j shot:first-move
Right Down shot:second-move
Right Right Down
Down
Down
Down shot:sixth-move
Right Right Right Down shot:computer-won
"""


def parse_script(text):
    """(kind, value) for each token: ("key", "Enter"), ("wait", "3") or ("shot", "title")."""
    tokens = []
    for word in text.split():
        kind, _, value = word.partition(":")
        tokens.append((kind, value) if kind in ("wait", "shot") and value else ("key", word))
    return tokens


def headless_run(kolumbra, tokens, folder):
    """Runs the script headless; returns its screenshots by name, as RGB bytes, and its tones
    as (start, Hz, seconds)."""
    folder.mkdir(parents=True)
    words = [f"shot:{folder / value}.png" if kind == "shot" else
             f"wait:{value}" if kind == "wait" else value for kind, value in tokens]
    script = folder / "game.script"
    script.write_text(" ".join(words) + "\n")
    subprocess.run([str(kolumbra), "--headless", "--script", str(script), "--time", START_TIME,
                    "--tones", str(folder / "tones.tsv")], check=True, timeout=120)
    shots = {}
    for kind, value in tokens:
        if kind == "shot":
            _, _, shots[value] = png_pixels.read_rgb((folder / f"{value}.png").read_bytes())
    tones = [tuple(float(field) for field in line.split("\t"))
             for line in (folder / "tones.tsv").read_text().splitlines() if line]
    return shots, tones
