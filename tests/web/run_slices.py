#!/usr/bin/python3
"""Runs the slices program (slices/slices.cpp) in headless Chromium and
passes when it prints "slices: done". Once it has started, a click on the
page lets the page's audio run (a page plays sound only after the user
did something), as a player's first tap would.

  run_slices.py --driver tools/web.d/page-run BUILD_DIR"""

import argparse
import os
import re
import sys

# The probe's runner loads the page driver; no byte code is left beside it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_probe import load_driver  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("dir")
    args = parser.parse_args()
    driver = load_driver(args.driver)
    with driver.Session(args.dir, "script=slices.js") as (page, url):
        page.call("Page.navigate", url=url)
        failures = driver.watch(page, re.compile(r"^slices: started"), 60)
        if not failures:
            for kind in ("mousePressed", "mouseReleased"):
                page.dispatch("Input.dispatchMouseEvent", type=kind, button="left", clickCount=1, x=10, y=10)
            failures = driver.watch(page, re.compile(r"^slices: (?:done|failed)"), 120)
        if not failures and "slices: done" not in page.lines:
            failures.append("the program did not end with slices: done")
    for failure in failures:
        print("slices test: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
