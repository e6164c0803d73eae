#!/usr/bin/env python3
"""What the page for the browser costs: its size compressed, the time from loading it to its
first picture, beside that of a blank page that draws one canvas of the same size (the floor
this browser sets), and the CPU of the page's renderer process while the title screen waits for
a key (before any key, and after one, when the page has made its audio context). Serves the
pages on 127.0.0.1 and drives headless Chromium, five loads of each, in turn; prints the
medians.

    bench/web_page.py build-web [--screenshot docs/web.png]

--screenshot saves the page as a player sees it, the game screen after "Start", in a window of
1024 x 820. Builds nothing; ends everything it started."""

import argparse
import gzip
import statistics
import sys
import tempfile
import time
from pathlib import Path

here = Path(__file__).resolve().parent
# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(here.parent / "tests/web"))
sys.path.insert(0, str(here.parent / "tools"))

import devtools  # noqa: E402
import web_server  # noqa: E402
from browser_test import PageUnderTest  # noqa: E402
from game_script import START_TIME  # noqa: E402

loads = 5
settle_s = 5
measure_s = 10

# Notes the moment of the page's first picture, and of the first frame the browser paints after.
FIRST_PICTURE_PROBE = """(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...rest) {
    if (window.firstPicture_ms === undefined) {
      window.firstPicture_ms = performance.now();
      requestAnimationFrame(() => { window.firstPaint_ms = performance.now(); });
    }
    return put.apply(this, rest);
  };
})()"""


# The floor: a page that draws one picture on a canvas of the game's size, shown as the game's.
BLANK_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Blank</title>
<style>html, body { margin: 0; height: 100%; background: #000; }
  canvas { display: block; width: 100vw; height: 75vw; image-rendering: pixelated; }</style>
</head><body><canvas width="640" height="350"></canvas><script>
  const context = document.querySelector('canvas').getContext('2d');
  const picture = context.createImageData(640, 350);
  for (let at = 0; at < picture.data.length; at += 4) {
    picture.data.set([0x55, 0x55, at % 2560 < 1280 ? 0xFF : 0x55, 0xFF], at);
  }
  context.putImageData(picture, 0, 0);
</script></body></html>
"""


def renderer_cpu_s(browser_session):
    processes = browser_session.call("SystemInfo.getProcessInfo")["processInfo"]
    return sum(process["cpuTime"] for process in processes if process["type"] == "renderer")


def idle_cpu_percent(browser_session):
    before, started = renderer_cpu_s(browser_session), time.monotonic()
    time.sleep(measure_s)
    return 100 * (renderer_cpu_s(browser_session) - before) / (time.monotonic() - started)


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("site", type=Path, help="the folder of the page (build-web)")
    arguments.add_argument("--screenshot", type=Path, help="where to save a picture of the page")
    options = arguments.parse_args()

    sizes = {name: (options.site / name).read_bytes() for name in ("kolumbra.wasm", "kolumbra.js")}
    for name, data in sizes.items():
        print(f"{name}: {len(data) / 1000:.1f} KB, {len(gzip.compress(data, 9)) / 1000:.1f} KB "
              "gzip -9")
    total = sum(len(gzip.compress(data, 9)) for data in sizes.values())
    print(f"wasm + JavaScript compressed: {total / 1000:.1f} KB")

    server = web_server.start(options.site)
    address = f"http://127.0.0.1:{server.server_address[1]}/"
    blank_folder = tempfile.TemporaryDirectory(prefix="kolumbra-web-blank-")
    (Path(blank_folder.name) / "index.html").write_text(BLANK_PAGE)
    blank_server = web_server.start(blank_folder.name)
    first_pictures, first_paints, idle_before, idle_after = [], [], [], []
    blank_pictures, blank_paints = [], []
    try:
        with tempfile.TemporaryDirectory(prefix="kolumbra-web-bench-") as folder, \
                devtools.Chromium(folder, ["--window-size=1024,820"]) as browser:
            session = browser.open_page()
            browser_session = browser.open_browser()
            page = PageUnderTest(session, address)
            blank = PageUnderTest(session, f"http://127.0.0.1:{blank_server.server_address[1]}/")
            session.call("Network.enable")
            session.call("Network.setCacheDisabled", {"cacheDisabled": True})
            page.add_script(FIRST_PICTURE_PROBE)
            for _ in range(loads):
                blank.load("")
                blank.wait_until("window.firstPaint_ms !== undefined", 10, "the blank picture")
                blank_pictures.append(blank.evaluate("window.firstPicture_ms"))
                blank_paints.append(blank.evaluate("window.firstPaint_ms"))
                page.load(f"time={START_TIME}")
                page.wait_until("window.firstPaint_ms !== undefined", 10, "the first picture")
                first_pictures.append(page.evaluate("window.firstPicture_ms"))
                first_paints.append(page.evaluate("window.firstPaint_ms"))
                time.sleep(settle_s)  # the logo passes; the title screen waits for ever
                idle_before.append(idle_cpu_percent(browser_session))
                page.press("x")  # a key the title screen ignores: the page makes its audio
                time.sleep(1)
                idle_after.append(idle_cpu_percent(browser_session))
            if options.screenshot:
                page.press("Enter")
                page.wait_until("Module.awaitingKey === true", 10, "the options menu")
                time.sleep(0.5)
                shot = session.call("Page.captureScreenshot", {"format": "png"})
                options.screenshot.write_bytes(__import__("base64").b64decode(shot["data"]))
                print(f"the page saved to {options.screenshot}")
            browser_session.close()
            session.close()
    finally:
        server.shutdown()
        blank_server.shutdown()
        blank_folder.cleanup()

    picture, paint = statistics.median(first_pictures), statistics.median(first_paints)
    blank_picture, blank_paint = statistics.median(blank_pictures), statistics.median(blank_paints)
    print(f"page load to first picture (median of {loads}): {picture:.0f} ms drawn, "
          f"{paint:.0f} ms painted; a blank page's: {blank_picture:.0f} ms drawn, "
          f"{blank_paint:.0f} ms painted; {picture / blank_picture:.2f}× and "
          f"{paint / blank_paint:.2f}× the blank page's")
    print(f"renderer CPU while the title screen waits, {measure_s} s: "
          f"{statistics.median(idle_before):.2f} % of a core before any key, "
          f"{statistics.median(idle_after):.2f} % after one (audio context made)")


if __name__ == "__main__":
    main()
