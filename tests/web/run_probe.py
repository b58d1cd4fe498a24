#!/usr/bin/python3
"""Runs the browser host layer's probe (probe/probe.cpp) in headless
Chromium as a user would: clicks, drags and touches its canvas (shown at
twice its drawing size, so page pixels must be mapped back), types, hides
and shows the page, ends it with the End key, and loads it a second time
to find what the first visit stored in IndexedDB. Then checks the canvas
read back: the clear colour and the textured quad's four texels.

  run_probe.py --driver tools/web.d/page-run BUILD_DIR"""

import argparse
import ctypes
import importlib.machinery
import importlib.util
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402

SCALE = 2
HIDE = """(() => {
  const set = (hidden) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    Object.defineProperty(document, 'visibilityState', {configurable: true,
                          get: () => hidden ? 'hidden' : 'visible'});
    document.dispatchEvent(new Event('visibilitychange'));
  };
  set(true);
  set(false);
})()"""


def load_driver(path):
    # The driver is a command without the .py suffix.
    loader = importlib.machinery.SourceFileLoader("web_page_run", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("web_page_run", loader))
    loader.exec_module(module)
    return module


def play(page, driver):
    """The user's part of the first visit; returns the failures."""
    failures = driver.watch(page, re.compile(r"^probe: visits"), 60)
    if failures:
        return failures
    page.evaluate("(() => { const c = document.getElementById('canvas');"
                  " c.style.width = '%dpx'; c.style.height = '%dpx'; })()" % (320 * SCALE, 240 * SCALE))
    rect = page.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                         " return [r.left, r.top]; })()")

    def at(x, y):
        return {"x": rect[0] + x * SCALE, "y": rect[1] + y * SCALE}

    for kind, x, y in (("mousePressed", 100, 50), ("mouseMoved", 110, 60), ("mouseReleased", 120, 70)):
        page.dispatch("Input.dispatchMouseEvent", type=kind, button="left", clickCount=1,
                      buttons=1 if kind != "mouseReleased" else 0, **at(x, y))
    page.dispatch("Input.dispatchTouchEvent", type="touchStart", touchPoints=[dict(at(30, 40), id=1)])
    page.dispatch("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    for key, code, text in (("a", "KeyA", "a"), ("Backspace", "Backspace", ""), ("Escape", "Escape", ""),
                            ("Enter", "Enter", "\r")):
        page.dispatch("Input.dispatchKeyEvent", type="keyDown", key=key, code=code, text=text)
        page.dispatch("Input.dispatchKeyEvent", type="keyUp", key=key, code=code)
    page.evaluate(HIDE)
    page.dispatch("Input.dispatchKeyEvent", type="keyDown", key="End", code="End")
    return driver.watch(page, re.compile(r"^probe: (?:done|failed)"), 60)


EXPECTED_LINES = [
    "probe: visits 1",
    "probe: pressed 100 50", "probe: moved 110 60", "probe: released 120 70",
    "probe: finger 0 101 30 40", "probe: finger 2 101 30 40",
    "probe: text a", "probe: backspace", "probe: key 1", "probe: text \r",
    "probe: hidden", "probe: shown",
    "probe: key 8",
]

# Canvas pixels (x, y from the top left) and their colours: the clear
# colour at a corner, and the quad's texels (red, green over blue, white).
EXPECTED_PIXELS = [
    ((5, 5), (51, 102, 153)),
    ((120, 90), (255, 0, 0)), ((200, 90), (0, 255, 0)),
    ((120, 150), (0, 0, 255)), ((200, 150), (255, 255, 255)),
]


def desktop_rand_line():
    """What the probe prints of rand() after srand(1993), by this machine's C library."""
    libc = ctypes.CDLL(None)
    libc.srand(1993)
    return "probe: rand " + " ".join(str(libc.rand()) for _ in range(4))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("dir")
    args = parser.parse_args()
    driver = load_driver(args.driver)
    failures = []
    shot = os.path.join(tempfile.mkdtemp(prefix="kite-probe-"), "probe.png")
    with driver.Session(args.dir, "script=probe.js&arg=100000") as (page, url):
        page.call("Page.navigate", url=url)
        failures += play(page, driver)
        missing = [line for line in EXPECTED_LINES + [desktop_rand_line()] if line not in page.lines]
        failures += ["no line %r" % line for line in missing]
        page.lines.clear()
        page.call("Page.navigate", url=url.replace("arg=100000", "arg=5"))
        failures += driver.watch(page, re.compile(r"^probe: (?:done|failed)"), 60)
        if "probe: visits 2" not in page.lines:
            failures.append("the second visit did not find the first one's file")
        if not driver.save_canvas(page, shot):
            failures.append("the canvas could not be read back")
    if os.path.exists(shot):
        rows = read_png(shot)
        for (x, y), colour in EXPECTED_PIXELS:
            got = rows[y][x]
            if any(abs(a - b) > 2 for a, b in zip(got, colour)):
                failures.append("pixel %d,%d is %s, not %s" % (x, y, got, colour))
    for failure in failures:
        print("probe test: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
