"""The game the browser test plays, as a script for the headless scripted run and for the
browser alike: keys, waits without a key, and shot:NAME.png where the pictures are compared. The
program reads the script (kolumbra --tokens) and says what it read, so that the browser follows
the tokens the scripted run played."""

import subprocess

import png_pixels

START_TIME = "12:00:00"

# The logo and its tune; the title screen after three seconds without a key; "Start" opens the
# options menu with its blinking pointer, "Neues Spiel starten" asks who begins; the player
# begins, the expert computer answers every move and wins on a diagonal with its tune, and the
# menu opens over the finished board.
GAME = """
shot:logo.png wait:3 shot:title.png Enter shot:menu.png Enter shot:question.png
j shot:first-move.png
Right Down shot:second-move.png
Right Right Down
Down
Down
Down shot:sixth-move.png
Right Right Right Down shot:computer-won.png
"""


# The same game for a phone: taps on the picture (click:X,Y in its pixels), a drag (move:X,Y, the
# finger sliding there from the stone), a long press (rclick:X,Y) that opens the menu during the
# player's move, and the page's keys on screen for the keys; it ends with "Programm beenden". The
# logo passes on its own, as above: the random numbers are seeded at the moment it ends, which
# the page must meet to the tick.
PHONE_GAME = """
shot:logo.png wait:3 shot:title.png click:490,175 shot:menu.png Enter shot:question.png
j shot:first-move.png
click:100,200 shot:second-move.png
move:148,30 shot:dragged.png Down shot:third-move.png
click:52,300 shot:fourth-move.png
rclick:200,200 shot:menu-in-game.png click:540,77 shot:continued.png
Down shot:fifth-move.png
Down shot:sixth-move.png
Right Right Right Down shot:computer-won.png
click:540,301
"""

# The same game with a gamepad alone (pad:BUTTON).
PAD_GAME = """
shot:logo.png wait:3 shot:title.png pad:A shot:menu.png pad:A shot:question.png
pad:X shot:first-move.png
pad:Right pad:A shot:second-move.png
pad:Right pad:Right pad:Down
pad:Down
pad:Down
pad:Down shot:sixth-move.png
pad:Right pad:Right pad:Right pad:A shot:computer-won.png
"""


# The tokens besides keys, as the program writes them: KIND:VALUE.
KINDS = ("wait", "after", "shot", "click", "rclick", "move", "pad")


def token_of(word):
    """(kind, value) of a token as the program writes it: ("key", "Enter"), ("wait", "3"),
    ("shot", "title") for shot:title.png, ("click", "100,200"), ("rclick", "100,200"),
    ("move", "100,200") or ("pad", "A")."""
    kind, colon, value = word.partition(":")
    if not colon or kind not in KINDS:
        return ("key", word)
    return (kind, value.removesuffix(".png") if kind == "shot" else value)


class ScriptError(RuntimeError):
    pass


def headless_run(kolumbra, text, folder, options=()):
    """Runs the script headless, with the options given; returns its tokens as the program read
    them, its screenshots by name, as RGB bytes, and its tones as (start, Hz, seconds)."""
    folder.mkdir(parents=True)
    script = folder / "game.script"
    script.write_text(text)
    run = subprocess.run([str(kolumbra), "--headless", "--tokens", "--script", str(script),
                          "--time", START_TIME, "--shots", str(folder),
                          "--tones", str(folder / "tones.tsv"), *options],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise ScriptError(f"the scripted run of {script}: {run.stderr.strip()}")
    tokens = [token_of(word) for word in run.stdout.splitlines()]
    shots = {}
    for kind, value in tokens:
        if kind == "shot":
            _, _, shots[value] = png_pixels.read_rgb((folder / f"{value}.png").read_bytes())
    tones = [tuple(float(field) for field in line.split("\t"))
             for line in (folder / "tones.tsv").read_text().splitlines() if line]
    return tokens, shots, tones
