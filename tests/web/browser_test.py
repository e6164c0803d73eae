#!/usr/bin/env python3
"""The page in a real browser: headless Chromium plays a game on it, and what the canvas shows
at each moment the script names must equal, pixel for pixel, the scripted headless run's
screenshot of the same moment; the longest tone of the game must reach Web Audio at its
frequency; and the page must say so clearly where WebAssembly or Web Audio is missing or the
start time is malformed. On phone screens, upright and sideways, the picture stands on top with
the keys on screen right under it or beside it, nothing scrolls, the guide says what it must and
stays open or closed as left, a game plays by touch and those keys, and "Play again" starts the
program anew; the Colours setting shows the colour-blind palette; a gamepad plays a game; after
one visit the page plays with the network gone, another site later served at its address shows
itself, a new build replaces the files it kept, and a broken one does not.

One case a run, each with a browser of its own:
    tests/web/browser_test.py CASE KOLUMBRA_BINARY SITE_FOLDER --icon-sizes N...
                              [--screenshots FOLDER]
    tests/web/browser_test.py --list   (the cases' names, one a line)
"""

import argparse
import base64
import contextlib
import json
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))

import devtools  # noqa: E402
import png_pixels  # noqa: E402
import web_server  # noqa: E402
from game_script import GAME, PAD_GAME, PHONE_GAME, START_TIME, ScriptError, headless_run  # noqa: E402,E501

WIDTH, HEIGHT = 640, 350
SCREEN = "document.getElementById('screen')"
MESSAGE = "document.getElementById('message').textContent"
SOURCE = Path(__file__).resolve().parents[2]
KEPT_STORES = "caches.keys().then((names) => JSON.stringify(names))"
PHONES = {"upright": (390, 844), "sideways": (844, 390), "small-upright": (360, 640),
          "small-sideways": (640, 360)}
GUIDE = "document.getElementById('guide')"
# What the guide must say: the keys, the German answers, each menu item, the levels, the think
# times, the bar and a time-out, the won board's colours.
GUIDE_WORDS = ("J = Ja, yes", "N = Nein, no", "Enter", "Esc", "Neues Spiel starten",
               "Spiel fortsetzen", "Anfänger-, Könner-, Experten-Modus", "the beginner",
               "the expert", "15, 10 or 5 seconds", "PC-Lautsprecher", "Programm beenden",
               "The bar under the menu", "When it runs out", "is refused", "green", "red",
               "cyan")
# The page's keys on screen, by the script's key tokens.
SCREEN_KEYS = {"Left": "ArrowLeft", "Right": "ArrowRight", "Down": "ArrowDown",
               "Enter": "Enter", "Esc": "Escape", "j": "j", "n": "n"}
# A gamepad of the standard layout that the test presses, in place of the browser's own.
STUB_PAD = """(() => {
  window.stubPad = {id: 'stub', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                    axes: [0, 0, 0, 0],
                    buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
  window.padLooks = 0;
  navigator.getGamepads = () => { ++window.padLooks; return [window.stubPad]; };
})()"""
PAD_BUTTONS = {"A": 0, "B": 1, "X": 2, "Y": 3, "Start": 9, "Up": 12, "Down": 13, "Left": 14,
               "Right": 15}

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
        self.kept_name = "browser"  # what a canvas kept after a failure is named after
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
        kept = Path.cwd() / f"{self.kept_name}-{name}.png"
        kept.write_bytes(base64.b64decode(self.evaluate(
            f"{SCREEN}.toDataURL('image/png').split(',')[1]")))
        raise Failed(f"the canvas never showed the scripted run's picture '{name}' within "
                     f"{timeout_s} s: {differing} of {WIDTH * HEIGHT} pixels differ at the end "
                     f"(the canvas is kept in {kept})")

    def press(self, token):
        for event in key_events(token):
            self.session.call("Input.dispatchKeyEvent", event)

    def pretend_phone(self, width, height):
        self.session.call("Emulation.setDeviceMetricsOverride",
                          {"width": width, "height": height, "deviceScaleFactor": 1,
                           "mobile": True})
        self.session.call("Emulation.setTouchEmulationEnabled",
                          {"enabled": True, "maxTouchPoints": 1})

    def pretend_desktop(self):
        self.session.call("Emulation.clearDeviceMetricsOverride")
        self.session.call("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def point(self, picture_xy):
        """Where a pixel of the picture lies on the page, in its CSS pixels."""
        x, y = picture_xy
        area = self.evaluate(f"JSON.stringify({SCREEN}.getBoundingClientRect())")
        area = json.loads(area)
        return {"x": area["left"] + (x + 0.5) * area["width"] / WIDTH,
                "y": area["top"] + (y + 0.5) * area["height"] / HEIGHT}

    def touch(self, kind, point=None):
        self.session.call("Input.dispatchTouchEvent",
                          {"type": kind, "touchPoints": [point] if point else []})

    def tap_at(self, point):
        self.touch("touchStart", point)
        self.touch("touchEnd")

    def tap_screen_key(self, token):
        """Taps the key on screen, and waits until the page has taken it as a keydown."""
        key = SCREEN_KEYS[token]
        area = json.loads(self.evaluate(f"""JSON.stringify(document.querySelector(
            '.keys button[data-key="{key}"]').getBoundingClientRect())"""))
        taken = self.evaluate("window.keydowns.length")
        self.tap_at({"x": area["left"] + area["width"] / 2, "y": area["top"] + area["height"] / 2})
        self.wait_until(f"window.keydowns.length > {taken}", 5, f"the key on screen {token}")
        if self.evaluate(f"window.keydowns[{taken}]") != key:
            raise Failed(f"the key on screen {token} gave {self.evaluate('window.keydowns')}")

    def press_pad(self, name):
        """Holds a button of the stubbed pad until the page has looked at it, then lets go."""
        for pressed in ("true", "false"):
            looks = self.evaluate(f"window.stubPad.buttons[{PAD_BUTTONS[name]}].pressed = "
                                  f"{pressed}, window.padLooks")
            self.wait_until(f"window.padLooks >= {looks + 2}", 5, f"the page's look at pad:{name}")

    def screenshot(self, path):
        path.write_bytes(base64.b64decode(
            self.session.call("Page.captureScreenshot", {"format": "png"})["data"]))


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


def check_links(page, kolumbra, work):
    """A link that kolumbra --link makes of a golden script replays in the page to the scripted
    run's last picture; links that hold no script are refused in a line, and a new game plays."""
    script = SOURCE / "tests" / "golden" / "player_wins.script"
    end = work / "link-end.png"
    link = subprocess.run([str(kolumbra), "--headless", "--script", str(script), "--link",
                           "--screenshot", str(end)], check=True, capture_output=True,
                          text=True, timeout=60).stdout.strip()
    if not link.startswith("index.html#play="):
        raise Failed(f"kolumbra --link printed {link!r}")
    page.session.events.clear()
    page.session.call("Page.navigate", {"url": page.address + link})
    page.session.wait_for_event("Page.loadEventFired", 10)
    page.wait_for_picture(png_pixels.read_rgb(end.read_bytes())[2], 60, "link-end")

    deflater = zlib.compressobj(wbits=-15)
    not_a_script = base64.urlsafe_b64encode(deflater.compress(b"Left Lefty") + deflater.flush())
    for case, (fragment, said) in enumerate((
            ("#play=%%%cut", "holds no game that can be played back"),
            ("#play=" + not_a_script.decode().rstrip("="), "cannot be played back"))):
        # A query of its own, so that no link is a move within the page before it.
        page.session.events.clear()
        page.session.call("Page.navigate", {"url": f"{page.address}index.html?time={START_TIME}"
                                            f"&case={case}{fragment}"})
        page.session.wait_for_event("Page.loadEventFired", 10)
        page.wait_until(f"{MESSAGE}.length > 0", 10, f"a word about the link {fragment}")
        message = page.evaluate(MESSAGE)
        if said not in message or "\n" in message:
            raise Failed(f"for the link {fragment} the page says {message!r}")


def fetched(page, address):
    """The bytes the page fetches from the address (a JavaScript expression)."""
    return base64.b64decode(page.session.evaluate(
        f"""fetch({address}).then(answer => answer.arrayBuffer()).then(buffer => {{
              let text = '';
              new Uint8Array(buffer).forEach(byte => text += String.fromCharCode(byte));
              return btoa(text);
            }})""", await_promise=True))


def check_clip(page, tokens, shots, work):
    """Record a clip while the game's first moves are played: the page offers a WebM download
    that FFmpeg decodes, with a picture of the canvas's size and the game's sound."""
    page.load(f"time={START_TIME}")
    page.wait_for_picture(shots["logo"], 10, "logo")
    record = "document.getElementById('clip-record')"
    saved = "document.getElementById('clip-saved')"
    if page.evaluate(f"{record}.hidden"):
        raise Failed("the page offers no clip to record")
    # A click of the mouse, which lets the page start its sound.
    def click(element):
        area = json.loads(page.evaluate(f"JSON.stringify({element}.getBoundingClientRect())"))
        at = {"x": area["left"] + area["width"] / 2, "y": area["top"] + area["height"] / 2}
        for kind in ("mousePressed", "mouseReleased"):
            page.session.call("Input.dispatchMouseEvent",
                              {"type": kind, "button": "left", "clickCount": 1, **at})

    click(record)
    follow_script(page, until(tokens, "first-move"), shots, lambda kind, value: page.press(value))
    click(record)
    page.wait_until(f"!{saved}.hidden && {saved}.href.startsWith('blob:')", 10, "the clip's link")
    clip = fetched(page, f"{saved}.href")
    path = work / "clip.webm"
    path.write_bytes(clip)
    decoded = subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-f", "null", "-"],
                             capture_output=True, text=True, timeout=60)
    streams = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                              "stream=codec_type,width,height", "-of", "csv=p=0", str(path)],
                             capture_output=True, text=True, timeout=60).stdout.split()
    if decoded.returncode != 0 or f"video,{WIDTH},{HEIGHT}" not in streams or \
            not any(stream.startswith("audio") for stream in streams):
        raise Failed(f"the clip of {len(clip)} bytes decodes as {streams} "
                     f"({decoded.stderr.strip()[:200]})")


def check_share(page, tokens, shots):
    """The page's Share control makes a link of the session so far, which replays it in the page
    to the picture it had come to."""
    page.load(f"time={START_TIME}")
    follow_script(page, until(tokens, "second-move"), shots, lambda kind, value: page.press(value))
    field = "document.getElementById('share-link')"
    page.evaluate("document.getElementById('share').click()")
    page.wait_until(f"!{field}.hidden", 10, "the link of the session")
    link = page.evaluate(f"{field}.value")
    if "#play=" not in link:
        raise Failed(f"Share made {link!r}")
    page.session.events.clear()
    page.session.call("Page.navigate", {"url": link})
    page.session.wait_for_event("Page.loadEventFired", 10)
    page.wait_for_picture(shots["second-move"], 60, "shared-second-move")


def until(tokens, shot):
    """The script's tokens up to its shot named `shot`, that one included."""
    return tokens[:tokens.index(("shot", shot)) + 1]


def follow_script(page, tokens, shots, act):
    """Follows the script in the browser: an input when the program waits for one, a wait as time
    without input from then on, a picture compared where the scripted run took its screenshot.
    act(kind, value) gives the page a script token's input."""
    waiting = "Module.awaitingKey === true"
    for kind, value in tokens:
        what = value if kind == "key" else f"{kind}:{value}"
        page.wait_until(waiting, 20, f"the wait for input before '{what}'")
        if kind == "shot":
            page.wait_for_picture(shots[value], 5, value)
        elif kind == "wait":
            time.sleep(float(value))
        else:
            act(kind, value)


def play_game(page, tokens, shots, tones):
    """The game played with the keyboard, its pictures and its longest tone."""
    page.add_script(AUDIO_TAP)
    page.load(f"time={START_TIME}")
    page.clear_scripts()
    if page.evaluate("document.getElementById('sound-note').hidden"):
        raise Failed("the page hides its note on sound before any key")
    follow_script(page, tokens, shots, lambda kind, value: page.press(value))
    page.wait_until("Module.awaitingKey === true", 20, "the wait for a key at the end of the game")
    if not page.evaluate("document.getElementById('sound-note').hidden"):
        raise Failed("the note that sound starts with the first key stays once sound has started")

    longest = max(tones, key=lambda tone: tone[2])
    heard = page.evaluate("window.heardTones")
    near = [hz for hz in heard if abs(hz - longest[1]) < 3]
    if len(near) < 5:
        raise Failed(f"the game's longest tone, {longest[1]} Hz for {longest[2]} s, did not reach "
                     f"Web Audio: heard {len(near)} times near it of {len(heard)} looks "
                     f"({sorted(set(round(hz) for hz in heard))})")


def picture_xy(value):
    x, y = value.split(",")
    return int(x), int(y)


# Notes each keydown the page receives.
KEYDOWNS = """window.keydowns = [];
addEventListener('keydown', (event) => window.keydowns.push(event.key), true);"""


def play_by_touch(page, tokens, shots):
    """The phone's game: taps, a drag and a long press on the picture, and the keys on screen."""
    page.add_script(KEYDOWNS)
    page.load(f"time={START_TIME}")
    page.clear_scripts()
    stone = picture_xy("52,30")  # where the stone waits at the start of the player's move

    def act(kind, value):
        if kind == "key":
            page.tap_screen_key(value)
        elif kind == "click":
            page.tap_at(page.point(picture_xy(value)))
        elif kind == "move":
            # The finger slides from the stone to the point, a few steps at a time.
            (x0, y0), (x1, y1) = stone, picture_xy(value)
            page.touch("touchStart", page.point((x0, y0)))
            for step in range(1, 9):
                page.touch("touchMove", page.point((x0 + (x1 - x0) * step // 8,
                                                    y0 + (y1 - y0) * step // 8)))
            page.touch("touchEnd")
        elif kind == "rclick":
            # Held until the page has taken it as Esc: the picture changes.
            before = page.evaluate(CANVAS_DIGEST)
            page.touch("touchStart", page.point(picture_xy(value)))
            page.wait_until(f"{CANVAS_DIGEST} !== {before}", 5, "the long press's Esc")
            page.touch("touchEnd")
        else:
            raise Failed(f"the phone's game has no input for {kind}:{value}")

    follow_script(page, tokens, shots, act)
    page.wait_until("!document.getElementById('ended').hidden", 20,
                    "the offer to play again at the end of the program")
    page.tap_at(page.evaluate(center_of("document.getElementById('play-again')")))
    page.wait_for_picture(shots["logo"], 10, "the logo after Play again")
    if page.evaluate("!document.getElementById('ended').hidden"):
        raise Failed("the offer to play again stays while the game plays again")


def center_of(element):
    return f"""JSON.parse((() => {{ const area = {element}.getBoundingClientRect();
        return JSON.stringify({{x: area.left + area.width / 2,
                               y: area.top + area.height / 2}}); }})())"""


def check_phone_layout(page, width, height, screenshots, name):
    """The picture on top and the keys on screen right under it (beside it sideways), every key
    at least 44 px, the guide below, readable and saying what it must, without Alt+Enter where
    fingers play; nothing scrolls; the guide stays closed or open as it was left."""
    page.load(f"time={START_TIME}")
    page.evaluate("localStorage.clear()")
    page.load(f"time={START_TIME}")
    measure = f"""(() => {{
      const box = (element) => element.getBoundingClientRect();
      const inside = (element) => {{
        const area = box(element);
        return area.left >= 0 && area.top >= 0 && area.right <= innerWidth + 0.5 &&
               area.bottom <= innerHeight + 0.5;
      }};
      const keys = [...document.querySelectorAll('.keys button')];
      const guide = {GUIDE};
      return {{
        scrolls: document.documentElement.scrollWidth > innerWidth ||
                 document.documentElement.scrollHeight > innerHeight,
        keys: keys.map((key) => key.dataset.key).join(' '),
        outside: keys.filter((key) => !inside(key)).map((key) => key.dataset.key),
        small: keys.filter((key) => box(key).width < 44 || box(key).height < 44)
                   .map((key) => key.dataset.key),
        keysTop: Math.min(...keys.map((key) => box(key).top)),
        keysBottom: Math.max(...keys.map((key) => box(key).bottom)),
        keysLeft: Math.min(...keys.map((key) => box(key).left)),
        keysRight: Math.max(...keys.map((key) => box(key).right)),
        picture: box({SCREEN}).toJSON(),
        pictureInside: inside({SCREEN}),
        guide: guide.innerText,
        guideOpen: guide.open,
        guideTop: box(guide).top,
        guideInside: inside(guide),
        guideFont: parseFloat(getComputedStyle(guide).fontSize),
      }};
    }})()"""
    fits = page.evaluate(measure)
    if screenshots:
        page.screenshot(screenshots / f"phone-{name}.png")
    picture = fits["picture"]
    problems = []
    if fits["scrolls"]:
        problems.append("the page scrolls")
    if fits["keys"] != "ArrowLeft ArrowRight ArrowDown Enter Escape j n":
        problems.append(f"the keys on screen are {fits['keys']!r}")
    if fits["outside"] or fits["small"]:
        problems.append(f"keys off the screen {fits['outside']} or too small {fits['small']}")
    # At least 60 % of the width the screen could give the picture at its 4:3.
    if not fits["pictureInside"] or picture["width"] < 0.6 * min(width, height * 4 / 3):
        problems.append(f"the picture is {picture['width']:.0f} px wide or off the screen")
    if picture["top"] > 0.5:
        problems.append(f"the picture begins {picture['top']:.0f} px below the top")
    if width < height:
        if not 0 <= fits["keysTop"] - picture["bottom"] <= 12:
            problems.append(f"the keys begin {fits['keysTop'] - picture['bottom']:.0f} px under "
                            "the picture, not right under it")
        if fits["guideTop"] < fits["keysBottom"]:
            problems.append("the guide is not below the keys")
    else:
        if fits["keysLeft"] > picture["left"] or fits["keysRight"] < picture["right"]:
            problems.append("the keys are not beside the picture")
        if fits["guideTop"] < picture["bottom"]:
            problems.append("the guide is not below the picture")
    for words in GUIDE_WORDS:
        if words not in fits["guide"]:
            problems.append(f"the guide lacks {words!r}")
    if "Alt" in fits["guide"]:
        problems.append("the guide tells a touch screen of Alt+Enter")
    if not fits["guideOpen"] or not fits["guideInside"] or fits["guideFont"] < 12:
        problems.append(f"the guide is closed, off the screen or its letters "
                        f"{fits['guideFont']} px")
    if problems:
        raise Failed(f"at {width} x {height}: " + "; ".join(problems))

    # The browser tells the page of a toggle after it, and the page keeps it then.
    page.tap_at(page.evaluate(center_of(f"{GUIDE}.querySelector('summary')")))
    page.wait_until("localStorage.getItem('kolumbra.guide') === 'closed'", 5, "the guide closed")
    page.load(f"time={START_TIME}")
    closed = page.evaluate(measure)
    if closed["guideOpen"] or closed["scrolls"]:
        raise Failed("the guide closed opens again after a reload, or the page scrolls")
    if closed["picture"]["width"] < picture["width"]:
        raise Failed("the picture shrinks with the guide closed")
    if screenshots:
        page.screenshot(screenshots / f"phone-{name}-guide-closed.png")
    page.tap_at(page.evaluate(center_of(f"{GUIDE}.querySelector('summary')")))
    page.wait_until("localStorage.getItem('kolumbra.guide') === 'open'", 5, "the guide opened")
    page.load(f"time={START_TIME}")
    if not page.evaluate(f"{GUIDE}.open"):
        raise Failed("the guide opened again is closed after a reload")


def check_desktop_guide(page):
    """On a desktop the guide says it all, Alt+Enter too, and the page does not scroll."""
    page.load(f"time={START_TIME}")
    page.evaluate("localStorage.clear()")
    page.load(f"time={START_TIME}")
    guide = page.evaluate(f"{GUIDE}.innerText")
    missing = [words for words in GUIDE_WORDS + ("Alt+Enter",) if words not in guide]
    if missing:
        raise Failed(f"the guide lacks {missing}")
    if page.evaluate("document.documentElement.scrollHeight > innerHeight"):
        raise Failed("the page scrolls")


def check_palette_setting(page, tokens, shots, colour_blind_shots):
    """The Colours setting shows the game in the colour-blind palette as a scripted run with
    --palette does, at once and after a reload, and the EGA's colours again when set back."""
    page.load(f"time={START_TIME}")
    page.evaluate("localStorage.clear()")
    page.load(f"time={START_TIME}")
    choose = """(() => { const choice = document.getElementById('palette');
        choice.value = '%s'; choice.dispatchEvent(new Event('change')); })()"""
    follow_script(page, until(tokens, "title"), shots, lambda kind, value: None)
    page.evaluate(choose % "colour-blind")
    page.wait_for_picture(colour_blind_shots["title"], 5, "the title in the colour-blind palette")
    page.load(f"time={START_TIME}")
    follow_script(page, until(tokens, "menu"), colour_blind_shots,
                  lambda kind, value: page.press(value))
    page.evaluate(choose % "ega")
    page.wait_for_picture(shots["menu"], 5, "the menu in the EGA's colours again")


def check_phone(page, width, height, phone_tokens, phone_shots, screenshots, name):
    page.pretend_phone(width, height)
    try:
        check_phone_layout(page, width, height, screenshots, name)
        play_by_touch(page, phone_tokens, phone_shots)
    finally:
        page.pretend_desktop()


def play_by_pad(page, tokens, shots):
    page.add_script(STUB_PAD)
    page.load(f"time={START_TIME}")
    page.clear_scripts()
    follow_script(page, tokens, shots, lambda kind, value: page.press_pad(value))


def check_offline(browser, site, tokens, shots):
    """After one visit the page plays with the network gone: no server, and the browser offline."""
    server = web_server.start(site)
    session = browser.open_page()
    page = PageUnderTest(session, f"http://127.0.0.1:{server.server_address[1]}/")
    try:
        page.load(f"time={START_TIME}")
        page.wait_until("navigator.serviceWorker.controller !== null", 20,
                        "the page's service worker")
    finally:
        server.shutdown()
        server.server_close()
    session.call("Network.enable")
    session.call("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    page.load(f"time={START_TIME}")
    try:
        if page.evaluate("typeof Module") == "undefined":
            raise Failed("with the network gone the page did not load after a visit")
        follow_script(page, until(tokens, "menu"), shots, lambda kind, value: page.press(value))
    finally:
        session.close()


def check_manifest(page, icon_sizes):
    """The page's manifest, as the browser reads it, lists an icon of each size the build draws,
    and each is a PNG of its size."""
    page.load(f"time={START_TIME}")
    manifest = page.session.call("Page.getAppManifest")
    if manifest.get("errors"):
        raise Failed(f"the browser finds faults in the manifest: {manifest['errors']}")
    icons = json.loads(manifest["data"])["icons"]
    listed = [icon["sizes"] for icon in icons]
    if listed != [f"{size}x{size}" for size in icon_sizes]:
        raise Failed(f"the manifest lists icons of {listed}, the build draws {icon_sizes}")
    for icon in icons:
        width, height, _ = png_pixels.read_rgb(fetched(page, json.dumps(icon["src"])), rows=0)
        if icon["sizes"] != f"{width}x{height}":
            raise Failed(f"{icon['src']} is {width}x{height}, its manifest says {icon['sizes']}")


def version_site(cmake, folder):
    """Writes the folder's service worker for the files it holds now, as a build does: the files
    its worker lists."""
    worker = (folder / "service-worker.js").read_text()
    listed = re.search(r"^const digests = \{(.*)\};$", worker, re.MULTILINE)
    if not listed:
        raise Failed(f"{folder / 'service-worker.js'} lists no digests of the page's files")
    files = ",".join(re.findall(r"'([^']+)': '[0-9a-f]{64}'", listed.group(1)))
    subprocess.run([cmake, f"-DSITE_DIR={folder}",
                    f"-DTEMPLATE={SOURCE / 'src/host/web/service_worker.js'}",
                    f"-DSITE_FILES={files}", "-P", str(SOURCE / "src/host/web/site_version.cmake")],
                   check=True, timeout=60)


def visit_until_kept(session, page):
    page.load(f"time={START_TIME}")
    page.wait_until("navigator.serviceWorker.controller !== null", 20, "the page's service worker")
    return json.loads(session.evaluate(KEPT_STORES, await_promise=True))


def check_other_site_served_later(browser, site, work):
    """After one visit, another folder served at the same address shows itself, reloads included:
    the worker answers only for the build's own files, and the page itself from the network."""
    other = work / "other-site"
    other.mkdir()
    (other / "index.html").write_text("<!DOCTYPE html><title>other</title><p id=other>another site")
    server = web_server.start(site)
    port = server.server_address[1]
    session = browser.open_page()
    page = PageUnderTest(session, f"http://127.0.0.1:{port}/")
    try:
        visit_until_kept(session, page)
    finally:
        server.shutdown()
        server.server_close()
    server = web_server.start(other, port)
    try:
        page.load("")
        for visit in ("the visit", "the reload"):
            if visit == "the reload":
                session.events.clear()
                session.call("Page.reload")
                session.wait_for_event("Page.loadEventFired", 10)
            if not page.evaluate("document.getElementById('other') !== null"):
                raise Failed(f"at {visit} of another site served at the same address the page "
                             f"showed {page.evaluate('document.title')!r}")
    finally:
        session.close()
        server.shutdown()
        server.server_close()


def open_copy(browser, site, copy):
    """The site copied to `copy`, served, and a page open on it: (server, session, page)."""
    shutil.copytree(site, copy)
    server = web_server.start(copy)
    session = browser.open_page()
    return server, session, PageUnderTest(session,
                                          f"http://127.0.0.1:{server.server_address[1]}/")


def make_another_build(copy):
    """Changes the copy's page, as a new build would."""
    index = copy / "index.html"
    index.write_text(index.read_text() + "<!-- another build -->\n")


def check_broken_build_leaves_kept_one(browser, site, work, cmake, tokens, shots):
    """A new build whose kolumbra.wasm came truncated is not kept: whether its worker was made
    from the truncated file (it does not compile) or from the whole one (its digest differs), the
    build kept before plays on, and the console says why."""
    cases = {"made from the truncated file": True, "made from the whole file": False}
    for number, (name, truncated_first) in enumerate(cases.items()):
        copy = work / f"site-broken-{number}"
        server, session, page = open_copy(browser, site, copy)
        wasm = copy / "kolumbra.wasm"
        try:
            before = visit_until_kept(session, page)
            make_another_build(copy)
            if truncated_first:
                wasm.write_bytes(wasm.read_bytes()[:len(wasm.read_bytes()) // 2])
            version_site(cmake, copy)
            if not truncated_first:
                wasm.write_bytes(wasm.read_bytes()[:len(wasm.read_bytes()) // 2])
            session.call("Runtime.enable")
            page.load(f"time={START_TIME}")
            deadline = time.monotonic() + 20
            while not any(event["method"] == "Runtime.consoleAPICalled" and
                          "is not kept" in json.dumps(event["params"]["args"])
                          for event in session.events):
                if time.monotonic() > deadline:
                    raise Failed(f"with a worker {name}, the console never said the new build "
                                 "was not kept")
                session.evaluate("1")  # takes in the events that came meanwhile
                time.sleep(0.05)
            session.call("Runtime.disable")
            after = json.loads(session.evaluate(KEPT_STORES, await_promise=True))
            if after != before:
                raise Failed(f"with a worker {name}, the files kept were {before}, then {after}")
            page.load(f"time={START_TIME}")
            follow_script(page, until(tokens, "title"), shots,
                          lambda kind, value: page.press(value))
        finally:
            session.close()
            server.shutdown()
            server.server_close()


def check_new_build_replaces_kept_files(browser, site, work, cmake):
    """A build whose files differ brings a worker of its own, which keeps the new files, removes
    what the one before kept, and has the page say that a reload plays the new build."""
    copy = work / "site-copy"
    server, session, page = open_copy(browser, site, copy)
    try:
        before = visit_until_kept(session, page)
        make_another_build(copy)
        version_site(cmake, copy)
        page.load(f"time={START_TIME}")
        deadline = time.monotonic() + 20
        while True:
            after = json.loads(session.evaluate(KEPT_STORES, await_promise=True))
            if len(after) == 1 and after != before:
                break
            if time.monotonic() > deadline:
                raise Failed(f"the files kept were {before}, after a new build {after}")
            time.sleep(0.05)
        page.wait_until(f"{MESSAGE}.includes('new build') && {MESSAGE}.includes('reload')", 20,
                        "the page's word that a new build is ready")
        newest = session.evaluate(
            f"caches.open({json.dumps(after[0])}).then((store) => store.match('index.html'))"
            ".then((kept) => kept.text())", await_promise=True)
        if "another build" not in newest:
            raise Failed("the new build's worker keeps the old index.html")
        if len(before) != 1:
            raise Failed(f"one build kept files in {before}")
    finally:
        session.close()
        server.shutdown()
        server.server_close()


# The scripted runs the cases compare the page with: the script and the options of each.
SCRIPTED_RUNS = {"game": (GAME, ()), "colour-blind": (GAME, ("--palette", "colour-blind")),
                 "phone": (PHONE_GAME, ()), "pad": (PAD_GAME, ())}


class Setup:
    """What a case needs, each part made when the case first asks for it and ended with the case:
    the scripted runs, a browser, and a page on the site, served."""

    def __init__(self, options, work, resources):
        self.options = options
        self.work = work
        self._resources = resources
        self._runs = {}
        self._browser = None
        self._page = None

    def run(self, name):
        """(tokens, shots, tones) of the scripted run `name`."""
        if name not in self._runs:
            text, extra = SCRIPTED_RUNS[name]
            self._runs[name] = headless_run(self.options.kolumbra, text,
                                            self.work / f"headless-{name}", extra)
        return self._runs[name]

    def tokens(self, name="game"):
        return self.run(name)[0]

    def shots(self, name="game"):
        return self.run(name)[1]

    @property
    def browser(self):
        if self._browser is None:
            self._browser = self._resources.enter_context(devtools.Chromium(self.work / "chromium"))
        return self._browser

    @property
    def page(self):
        if self._page is None:
            server = web_server.start(self.options.site)
            self._resources.callback(server.server_close)
            self._resources.callback(server.shutdown)
            session = self.browser.open_page()
            self._resources.callback(session.close)
            self._page = PageUnderTest(session, f"http://127.0.0.1:{server.server_address[1]}/")
            self._page.kept_name = f"browser-{self.options.case}"
        return self._page

    def browser_log(self, lines):
        return self._browser.log_tail(lines) if self._browser else []


# The cases, by name: what each shows, and the check, given the case's set-up.
CASES = {
    "missing_webassembly": ("the page says where WebAssembly is missing",
                            lambda setup: check_missing_webassembly(setup.page)),
    "missing_web_audio": ("the game plays silently and says so where Web Audio is missing",
                          lambda setup: check_missing_web_audio(setup.page,
                                                                setup.shots()["logo"])),
    "keys_kept": ("the page keeps the game's keys from the browser and leaves it its own",
                  lambda setup: check_keys_kept_from_browser(setup.page, setup.shots()["logo"])),
    "malformed_time": ("a malformed ?time is named on the page",
                       lambda setup: check_malformed_time(setup.page)),
    "game": ("a game in the browser shows the scripted run's pictures and sounds its tones",
             lambda setup: play_game(setup.page, *setup.run("game"))),
    "desktop_guide": ("the guide says what the menu, the levels, the bar and the colours mean",
                      lambda setup: check_desktop_guide(setup.page)),
    "palette": ("the Colours setting shows the scripted run's colour-blind pictures, kept",
                lambda setup: check_palette_setting(setup.page, setup.tokens(), setup.shots(),
                                                    setup.shots("colour-blind"))),
    **{f"phone.{name}": (
        f"a phone {name} at {size[0]}x{size[1]} shows the picture on top, the keys and the "
        "guide, plays a game by touch and the keys on screen, and plays again",
        lambda setup, size=size, name=name: check_phone(
            setup.page, *size, setup.tokens("phone"), setup.shots("phone"),
            setup.options.screenshots, name))
       for name, size in PHONES.items()},
    "pad": ("a gamepad alone plays a game",
            lambda setup: play_by_pad(setup.page, setup.tokens("pad"), setup.shots("pad"))),
    "links": ("a link made of a recording replays it; a broken link is refused in a line",
              lambda setup: check_links(setup.page, setup.options.kolumbra, setup.work)),
    "clip": ("a clip recorded in the page downloads as a WebM that decodes",
             lambda setup: check_clip(setup.page, setup.tokens(), setup.shots(), setup.work)),
    "share": ("the page's Share makes a link that replays the session so far",
              lambda setup: check_share(setup.page, setup.tokens(), setup.shots())),
    "manifest": ("the page's manifest lists its icons at the sizes the build draws",
                 lambda setup: check_manifest(setup.page, setup.options.icon_sizes)),
    "offline": ("after one visit the page plays with the network gone",
                lambda setup: check_offline(setup.browser, setup.options.site, setup.tokens(),
                                            setup.shots())),
    "other_site": ("another site served later at the page's address shows itself",
                   lambda setup: check_other_site_served_later(setup.browser, setup.options.site,
                                                               setup.work)),
    "broken_build": ("a broken new build leaves the kept one playing and says so",
                     lambda setup: check_broken_build_leaves_kept_one(
                         setup.browser, setup.options.site, setup.work, setup.options.cmake,
                         setup.tokens(), setup.shots())),
    "new_build": ("a new build replaces the files the page kept",
                  lambda setup: check_new_build_replaces_kept_files(
                      setup.browser, setup.options.site, setup.work, setup.options.cmake)),
}


def main():
    if sys.argv[1:] == ["--list"]:
        print(*CASES, sep="\n")
        return 0
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("case", choices=CASES, metavar="CASE", help="the case to run (--list)")
    arguments.add_argument("kolumbra", type=Path, help="the native binary, for scripted runs")
    arguments.add_argument("site", type=Path, help="the folder the page is served from")
    arguments.add_argument("--icon-sizes", type=int, nargs="+", required=True,
                           help="the sizes the build draws the page's icons at")
    arguments.add_argument("--screenshots", type=Path,
                           help="a folder to save the page as a phone shows it, to look at")
    arguments.add_argument("--cmake", default=shutil.which("cmake") or "cmake",
                           help="the cmake that versions the page's files, for a new build")
    options = arguments.parse_args()
    options.kolumbra = options.kolumbra.resolve()
    for name in ("index.html", "kolumbra.js", "kolumbra.wasm", "service-worker.js"):
        if not (options.site / name).exists():
            sys.exit(f"FAILED: {options.case}: {options.site / name} is missing: build the page "
                     "first (./build.sh web, or cmake --build build --target kolumbra_web)")

    what, check = CASES[options.case]
    browser_log = []
    with tempfile.TemporaryDirectory(prefix="kolumbra-browser-") as folder, \
            contextlib.ExitStack() as resources:
        setup = Setup(options, Path(folder), resources)
        try:
            check(setup)
            failure = None
        except (Failed, devtools.DevToolsError, ScriptError, OSError,
                subprocess.SubprocessError) as error:
            failure = str(error)
            browser_log = setup.browser_log(20)

    print(f"{'ok' if failure is None else 'FAILED'}: {options.case}: {what}")
    if failure:
        print(f"    {failure}")
    if browser_log:
        print("the end of Chromium's log:", *browser_log, sep="\n    ")
    return 1 if failure else 0


if __name__ == "__main__":
    sys.exit(main())
