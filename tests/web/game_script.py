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


# The same game for a phone: taps on the picture (click:X,Y in its pixels), a drag (move:X,Y, the
# finger sliding there from the stone), a long press (rclick:X,Y) that opens the menu during the
# player's move, and the page's keys on screen for the keys; it ends with "Programm beenden". The
# logo passes on its own, as above: the random numbers are seeded at the moment it ends, which
# the page must meet to the tick.
PHONE_GAME = """
shot:logo wait:3 shot:title click:490,175 shot:menu Enter shot:question j shot:first-move
click:100,200 shot:second-move
move:148,30 shot:dragged Down shot:third-move
click:52,300 shot:fourth-move
rclick:200,200 shot:menu-in-game click:540,77 shot:continued
Down shot:fifth-move
Down shot:sixth-move
Right Right Right Down shot:computer-won
click:540,301
"""

# The same game with a gamepad alone (pad:BUTTON).
PAD_GAME = """
shot:logo wait:3 shot:title pad:A shot:menu pad:A shot:question pad:X shot:first-move
pad:Right pad:A shot:second-move
pad:Right pad:Right pad:Down
pad:Down
pad:Down
pad:Down shot:sixth-move
pad:Right pad:Right pad:Right pad:A shot:computer-won
"""


def parse_script(text):
    """(kind, value) for each token: ("key", "Enter"), ("wait", "3"), ("shot", "title"),
    ("click", "100,200"), ("rclick", "100,200"), ("move", "100,200") or ("pad", "A")."""
    tokens = []
    for word in text.split():
        kind, _, value = word.partition(":")
        known = ("wait", "shot", "click", "rclick", "move", "pad")
        tokens.append((kind, value) if kind in known and value else ("key", word))
    return tokens


def headless_run(kolumbra, tokens, folder, options=()):
    """Runs the script headless, with the options given; returns its screenshots by name, as
    RGB bytes, and its tones as (start, Hz, seconds)."""
    folder.mkdir(parents=True)
    words = [f"shot:{value}.png" if kind == "shot" else
             value if kind == "key" else f"{kind}:{value}" for kind, value in tokens]
    script = folder / "game.script"
    script.write_text(" ".join(words) + "\n")
    subprocess.run([str(kolumbra), "--headless", "--script", str(script), "--time", START_TIME,
                    "--shots", str(folder), "--tones", str(folder / "tones.tsv"), *options],
                   check=True, timeout=120)
    shots = {}
    for kind, value in tokens:
        if kind == "shot":
            _, _, shots[value] = png_pixels.read_rgb((folder / f"{value}.png").read_bytes())
    tones = [tuple(float(field) for field in line.split("\t"))
             for line in (folder / "tones.tsv").read_text().splitlines() if line]
    return shots, tones
