#!/usr/bin/env python3
"""Figures of the web page (scripts/build-web first): the size of each program's
WebAssembly and JavaScript as served compressed (gzip -9), the time from opening the
page to GLYFORGE's first picture in headless Chromium, and the processor time the
browser spends on an idle GLYFORGE page. Prints figures; never passes or fails.

Usage: bench/web_page.py [SITE_DIR] [IDLE_SECONDS]"""
import gzip
import os
import sys
import time

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "tests", "web"))
import page_driver  # noqa: E402

site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build-web", "site")
idle_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10


def compressed(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def processor_seconds(pid):
    """User and system time of a process and all its descendants, from /proc."""
    ticks = os.sysconf("SC_CLK_TCK")
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append((int(entry), fields))
            except OSError:
                pass
    total, todo = 0.0, [pid]
    with open("/proc/%d/stat" % pid) as f:
        own = f.read().rsplit(")", 1)[1].split()
    total += (int(own[11]) + int(own[12])) / ticks
    while todo:
        for child, fields in children.get(todo.pop(), []):
            total += (int(fields[11]) + int(fields[12])) / ticks
            todo.append(child)
    return total


print("compressed size (gzip -9) of wasm + js:")
for program in ("glyforge", "glidevue", "clocksav", "driftsav", "lifesav", "blanksav", "winddemo"):
    wasm, js = (compressed(os.path.join(site, program + ext)) for ext in (".wasm", ".js"))
    print("  %-9s %5d KiB (wasm %d KiB, js %d KiB)" % (program, (wasm + js) // 1024, wasm // 1024, js // 1024))



def idle_share(browser):
    """The whole browser's processor time while the page idles, as a share of a core."""
    time.sleep(2)
    before, started = processor_seconds(browser.process.pid), time.monotonic()
    time.sleep(idle_seconds)
    spent = processor_seconds(browser.process.pid) - before
    return 100 * spent / (time.monotonic() - started)


with page_driver.served(site) as base, page_driver.Browser() as browser:
    print("idle blank page (the browser's own): %.1f %% of one core" % idle_share(browser))
    browser.open(base + "?program=glyforge")
    first = browser.wait_for("window.firstPictureMs")
    print("GLYFORGE's first picture: %.0f ms after the page's script started" % first)
    print("idle GLYFORGE page: %.1f %% of one core" % idle_share(browser))
