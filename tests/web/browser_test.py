#!/usr/bin/env python3
"""The page in a real browser: headless Chromium plays a game on it, and what the canvas shows
at each moment the script names must equal, pixel for pixel, the scripted headless run's
screenshot of the same moment; the longest tone of the game must reach Web Audio at its
frequency; and the page must say so clearly where WebAssembly or Web Audio is missing or the
start time is malformed.

    tests/web/browser_test.py KOLUMBRA_BINARY SITE_FOLDER
"""

import argparse
import base64
import json
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))

import devtools  # noqa: E402
import web_server  # noqa: E402
from game_script import GAME, START_TIME, headless_run, parse_script  # noqa: E402

WIDTH, HEIGHT = 640, 350
SCREEN = "document.getElementById('screen')"
MESSAGE = "document.getElementById('message').textContent"

# A digest of the canvas's pixels, FNV-1a over its RGB words, so that waiting for a picture
# does not carry the whole canvas over the connection at every look.
CANVAS_DIGEST = f"""(() => {{
  const words = new Uint32Array({SCREEN}.getContext('2d')
      .getImageData(0, 0, {WIDTH}, {HEIGHT}).data.buffer);
  let hash = 2166136261;
  for (let i = 0; i < words.length; ++i) hash = Math.imul(hash ^ (words[i] & 0xFFFFFF), 16777619);
  return hash >>> 0;
}})()"""

CANVAS_PIXELS = f"""(() => {{
  const bytes = {SCREEN}.getContext('2d').getImageData(0, 0, {WIDTH}, {HEIGHT}).data;
  let text = '';
  for (let i = 0; i < bytes.length; i += 4)
    text += String.fromCharCode(bytes[i], bytes[i + 1], bytes[i + 2]);
  return btoa(text);
}})()"""

# Listens to everything the page sends to the speakers: an analyser beside the destination,
# looked at every 20 ms, notes the strongest frequency it hears.
AUDIO_TAP = """(() => {
  window.heardTones = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const context = this.context;
      if (!context.tap) {
        context.tap = context.createAnalyser();
        context.tap.fftSize = 8192;
        const levels = new Float32Array(context.tap.frequencyBinCount);
        setInterval(() => {
          context.tap.getFloatFrequencyData(levels);
          let peak = 1;
          for (let i = 2; i < levels.length - 1; ++i) if (levels[i] > levels[peak]) peak = i;
          if (levels[peak] < -70) return;
          const [a, b, c] = [levels[peak - 1], levels[peak], levels[peak + 1]];
          const shift = (a - c) / (2 * (a - 2 * b + c));
          window.heardTones.push((peak + shift) * context.sampleRate / context.tap.fftSize);
        }, 20);
      }
      connect.call(this, context.tap);
    }
    return result;
  };
})()"""


def fnv_digest(rgb):
    words = memoryview(rgb)
    digest = 2166136261
    for i in range(0, len(words), 3):
        word = words[i] | (words[i + 1] << 8) | (words[i + 2] << 16)
        digest = ((digest ^ word) * 16777619) & 0xFFFFFFFF
    return digest


class Failed(Exception):
    pass


class PageUnderTest:
    def __init__(self, session, address):
        self.session = session
        self.address = address
        session.call("Page.enable")
        session.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
        self._added = []

    def add_script(self, source):
        added = self.session.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        self._added.append(added["identifier"])

    def clear_scripts(self):
        for identifier in self._added:
            self.session.call("Page.removeScriptToEvaluateOnNewDocument",
                              {"identifier": identifier})
        self._added.clear()

    def load(self, query):
        self.session.events.clear()
        self.session.call("Page.navigate", {"url": f"{self.address}?{query}" if query
                                            else self.address})
        self.session.wait_for_event("Page.loadEventFired", 10)

    def evaluate(self, expression):
        return self.session.evaluate(expression)

    def wait_until(self, expression, timeout_s, what):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.01)
        raise Failed(f"{what} did not happen within {timeout_s} s "
                     f"(the page says: {self.evaluate(MESSAGE)!r})")

    def wait_for_picture(self, expected_rgb, timeout_s, name):
        """Waits until the canvas shows the picture, then confirms it pixel for pixel."""
        wanted = fnv_digest(expected_rgb)
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if self.evaluate(CANVAS_DIGEST) == wanted:
                shown = base64.b64decode(self.evaluate(CANVAS_PIXELS))
                if shown == expected_rgb:
                    return
            time.sleep(0.015)
        shown = base64.b64decode(self.evaluate(CANVAS_PIXELS))
        differing = sum(1 for i in range(0, len(shown), 3)
                        if shown[i:i + 3] != expected_rgb[i:i + 3])
        kept = Path.cwd() / f"browser-{name}.png"
        kept.write_bytes(base64.b64decode(self.evaluate(
            f"{SCREEN}.toDataURL('image/png').split(',')[1]")))
        raise Failed(f"the canvas never showed the scripted run's picture '{name}' within "
                     f"{timeout_s} s: {differing} of {WIDTH * HEIGHT} pixels differ at the end "
                     f"(the canvas is kept in {kept})")

    def press(self, token):
        for event in key_events(token):
            self.session.call("Input.dispatchKeyEvent", event)


def key_events(token):
    """The DevTools key events of one script key token: down, then up."""
    named = {"Left": ("ArrowLeft", 37), "Right": ("ArrowRight", 39), "Up": ("ArrowUp", 38),
             "Down": ("ArrowDown", 40), "Esc": ("Escape", 27), "Shift": ("Shift", 16)}
    if token in named:
        key, code = named[token]
        down = {"type": "rawKeyDown", "key": key, "code": key if token != "Shift" else "ShiftLeft",
                "windowsVirtualKeyCode": code}
    elif token == "Enter":
        down = {"type": "keyDown", "key": "Enter", "code": "Enter", "text": "\r",
                "windowsVirtualKeyCode": 13}
    elif token == "Space":
        down = {"type": "keyDown", "key": " ", "code": "Space", "text": " ",
                "windowsVirtualKeyCode": 32}
    elif len(token) == 1 and token.isalnum():
        down = {"type": "keyDown", "key": token, "text": token,
                "code": f"Key{token.upper()}" if token.isalpha() else f"Digit{token}",
                "windowsVirtualKeyCode": ord(token.upper())}
    else:
        raise ValueError(f"no key events for the script token '{token}'")
    up = {key: value for key, value in down.items() if key != "text"}
    up["type"] = "keyUp"
    return [down, up]


def check_missing_webassembly(page):
    page.add_script("delete window.WebAssembly;")
    page.load(f"time={START_TIME}")
    page.clear_scripts()
    message = page.evaluate(MESSAGE)
    if "WebAssembly" not in message or "current" not in message:
        raise Failed(f"without WebAssembly the page says {message!r}")
    if page.evaluate("typeof Module._main") != "undefined":
        raise Failed("without WebAssembly the page still started the program")


def check_missing_web_audio(page, logo_rgb):
    page.add_script("delete window.AudioContext; delete window.webkitAudioContext;")
    page.load(f"time={START_TIME}")
    page.clear_scripts()
    page.wait_for_picture(logo_rgb, 10, "logo without Web Audio")
    page.press("Shift")  # the key that would make the audio context
    message = page.evaluate(MESSAGE)
    if "no Web Audio" not in message or "without sound" not in message:
        raise Failed(f"without Web Audio the page says {message!r}")


def check_keys_kept_from_browser(page, logo_rgb):
    page.load(f"time={START_TIME}")
    page.wait_for_picture(logo_rgb, 10, "logo")
    # Whether the page cancels a keydown: the game's keys would scroll the page, move the focus,
    # reload it or open the browser's help; the browser's own keys must stay the browser's.
    presses = {"ArrowDown": {}, "ArrowUp": {}, " ": {}, "Tab": {}, "Backspace": {}, "F1": {},
               "F5": {}, "PageDown": {}, "j": {}, "Ctrl+Tab": {"ctrlKey": True},
               "Alt+Enter": {"altKey": True}, "F11": {}, "F12": {}, "Ctrl+r": {"ctrlKey": True}}
    expected = {name: name not in ("F11", "F12", "Ctrl+r") for name in presses}
    kept = page.evaluate(f"""(() => {{
      const kept = {{}};
      for (const [name, modifiers] of Object.entries({json.dumps(presses)})) {{
        const key = name.includes('+') ? name.split('+')[1] : name;
        kept[name] = !window.dispatchEvent(
            new KeyboardEvent('keydown', {{key, cancelable: true, ...modifiers}}));
      }}
      return kept;
    }})()""")
    wrong = {name: kept[name] for name in presses if kept[name] != expected[name]}
    if wrong:
        raise Failed("keydowns the page should " + ", ".join(
            f"{'not ' if not expected[name] else ''}keep from the browser: {name}"
            for name in wrong))


def check_malformed_time(page):
    page.load("time=25:61:00")
    page.wait_until(f"{MESSAGE}.length > 0", 10, "a message about ?time")
    message = page.evaluate(MESSAGE)
    if "?time" not in message or "HH:MM:SS" not in message or "25:61:00" not in message:
        raise Failed(f"with ?time=25:61:00 the page says {message!r}")


def play_game(page, tokens, shots, tones):
    """Follows the script in the browser: a key when the program waits for one, a wait as time
    without keys from then on, a picture compared where the scripted run took its screenshot."""
    page.add_script(AUDIO_TAP)
    page.load(f"time={START_TIME}")
    page.clear_scripts()
    waiting = "Module.awaitingKey === true"
    for kind, value in tokens:
        if kind == "shot":
            page.wait_until(waiting, 20, f"the wait for a key before '{value}'")
            page.wait_for_picture(shots[value], 5, value)
        elif kind == "wait":
            page.wait_until(waiting, 20, f"the wait for a key before wait:{value}")
            time.sleep(float(value))
        else:
            page.wait_until(waiting, 20, f"the wait for a key before '{value}'")
            page.press(value)
    page.wait_until(waiting, 20, "the wait for a key at the end of the game")

    longest = max(tones, key=lambda tone: tone[2])
    heard = page.evaluate("window.heardTones")
    near = [hz for hz in heard if abs(hz - longest[1]) < 3]
    if len(near) < 5:
        raise Failed(f"the game's longest tone, {longest[1]} Hz for {longest[2]} s, did not reach "
                     f"Web Audio: heard {len(near)} times near it of {len(heard)} looks "
                     f"({sorted(set(round(hz) for hz in heard))})")


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("kolumbra", type=Path, help="the native binary, for scripted runs")
    arguments.add_argument("site", type=Path, help="the folder the page is served from")
    options = arguments.parse_args()
    options.kolumbra = options.kolumbra.resolve()
    for name in ("index.html", "kolumbra.js", "kolumbra.wasm"):
        if not (options.site / name).exists():
            sys.exit(f"FAILED: {options.site / name} is missing: build the page first "
                     "(./build.sh web, or cmake --build build --target kolumbra_web)")

    results = []
    browser_log = []
    with tempfile.TemporaryDirectory(prefix="kolumbra-browser-") as folder:
        work = Path(folder)
        tokens = parse_script(GAME)
        try:
            shots, tones = headless_run(options.kolumbra, tokens, work / "headless")
        except (OSError, subprocess.SubprocessError) as error:
            sys.exit(f"FAILED: the scripted run of the game: {error}")
        server = web_server.start(options.site)
        try:
            with devtools.Chromium(work / "chromium") as browser:
                session = browser.open_page()
                page = PageUnderTest(session, f"http://127.0.0.1:{server.server_address[1]}/")
                checks = [
                    ("the page says where WebAssembly is missing",
                     lambda: check_missing_webassembly(page)),
                    ("the game plays silently and says so where Web Audio is missing",
                     lambda: check_missing_web_audio(page, shots["logo"])),
                    ("the page keeps the game's keys from the browser and leaves it its own",
                     lambda: check_keys_kept_from_browser(page, shots["logo"])),
                    ("a malformed ?time is named on the page", lambda: check_malformed_time(page)),
                    ("a game in the browser shows the scripted run's pictures and sounds its "
                     "tones", lambda: play_game(page, tokens, shots, tones)),
                ]
                for name, check in checks:
                    try:
                        check()
                        results.append((name, None))
                    except (Failed, devtools.DevToolsError) as failure:
                        results.append((name, str(failure)))
                session.close()
                if any(failure for _, failure in results):
                    browser_log = browser.log_tail(20)
        except devtools.DevToolsError as error:
            sys.exit(f"FAILED: {error}")
        finally:
            server.shutdown()

    for name, failure in results:
        print(f"{'ok' if failure is None else 'FAILED'}: {name}")
        if failure:
            print(f"    {failure}")
    if browser_log:
        print("the end of Chromium's log:", *browser_log, sep="\n    ")
    failed = sum(1 for _, failure in results if failure)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
