#!/usr/bin/env python3
"""GLYFORGE in the web page, against the native build's headless front-end: the same
session (a font made from the ROM's 8x16, a pixel of "A" toggled, saved as NEW.FNT) typed
into the page in headless Chromium with real key events; the canvas at scale 1 must be
the headless PNG of the same state pixel for pixel, the saved file the same bytes, and
the file still on drive C: when the page is opened again. A first visit: the line above
the picture, the keyboard given back by a click beside it, a clean console to the end.

Usage: glyforge_page_test.py SITE_DIR NATIVE_GLYFORGE"""
import base64
import contextlib
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_driver  # noqa: E402

SITE, NATIVE = [os.path.abspath(a) for a in (sys.argv[1:3] + ["", ""])[:2]]

# The session as keys: (code, key, text, modifiers) and pauses, the script's wait steps.
ALT, SHIFT = 1, 8
TYPED_NAME = [("Key" + c, c, c, SHIFT) if c.isalpha() else ("Period", ".", ".", 0)
              for c in "NEW.FNT"]
SESSION = ([("KeyC", "c", "c", 0), 0.4, ("Enter", "Enter", "\r", 0), 0.4,
            ("KeyP", "p", "p", 0), 0.2, ("ArrowLeft", "ArrowLeft", "", 0),
            ("ArrowUp", "ArrowUp", "", 0), ("Space", " ", " ", 0), ("Escape", "Escape", "", 0),
            0.3, ("KeyA", "a", "a", 0), 1.0] + TYPED_NAME + [("Enter", "Enter", "\r", 0)])
SCRIPT = ('wait:5 c wait:3 Enter wait:3 p wait:1 Left Up Space Esc wait:2 '
          'a wait:30 "NEW.FNT" Enter wait:5 dump:state.png Alt+Q')


def pixels(png):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(data), width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up, corner = previous[x], previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        previous = line
        rows.append(bytes(line) if step == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3))
    return width, height, rows


def contrast(first, second):
    """The contrast ratio of two CSS colours "rgb(r, g, b)", as WCAG counts it."""
    def luminance(css):
        parts = [int(v) / 255 for v in css[css.index("(") + 1:css.index(")")].split(",")[:3]]
        linear = [v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4 for v in parts]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def differing(a, b):
    """How many pixels of two pictures differ (every one when the sizes do)."""
    if a[:2] != b[:2]:
        return a[0] * a[1]
    return sum(sum(1 for x in range(0, len(ra), 3) if ra[x:x + 3] != rb[x:x + 3])
               for ra, rb in zip(a[2], b[2]))


class GlyforgePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="glyforge-page-")
        os.mkdir(os.path.join(cls.work, "prog"))
        env = dict(os.environ, VPC_DISPLAY="headless", VPC_INPUT=SCRIPT,
                   VPC_PROGRAM_DIR=os.path.join(cls.work, "prog"))
        subprocess.run([NATIVE], cwd=cls.work, env=env, check=True, timeout=120)
        with open(os.path.join(cls.work, "state.png"), "rb") as f:
            cls.reference = pixels(f.read())
        with open(os.path.join(cls.work, "NEW.FNT"), "rb") as f:
            cls.reference_font = f.read()
        cls.profile = os.path.join(cls.work, "profile")

    def test_session_shows_and_saves_what_the_native_build_does(self):
        # One server for both visits: the page's storage is its address's.
        with page_driver.served(SITE) as base:
            self.edit_and_save(base)
            self.visit_again(base)

    def edit_and_save(self, base):
        with page_driver.Browser(self.profile) as browser:
            # Without a font, as the native session starts.
            browser.open(base + "?program=glyforge&scale=1&font=")
            browser.wait_for("window.firstPictureMs !== undefined")
            time.sleep(0.5)
            for step in SESSION:
                if isinstance(step, float):
                    time.sleep(step)
                else:
                    code, key, text, modifiers = step
                    browser.key(code, key, text, modifiers)
            browser.wait_for("window.lastSaved === '/dos/NEW.FNT'")
            box = browser.evaluate(
                "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                " return [r.x, r.y, r.width, r.height]; })()")
            self.assertEqual(box[2:], [self.reference[0], self.reference[1]])
            # The cursor blinks: one of the shots in two seconds is in the dump's phase.
            fewest = None
            for _ in range(40):
                shown = pixels(browser.screenshot(*box))
                fewest = min(fewest if fewest is not None else 1 << 30, differing(shown, self.reference))
                if fewest == 0:
                    break
                time.sleep(0.05)
            self.assertEqual(fewest, 0, "pixels differing from the headless PNG")
            browser.wait_for("Module.FS.analyzePath('/dos/NEW.FNT').exists && !Module.driveCBehind()")
            saved = browser.evaluate(
                "(() => { let s = ''; for (const b of Module.FS.readFile('/dos/NEW.FNT'))"
                " s += String.fromCharCode(b); return btoa(s); })()")
            self.assertEqual(base64.b64decode(saved), self.reference_font)

    def test_first_contact(self):
        """The line above the picture names the program as its title bar does, and its
        first keys; a click beside the picture gives the keyboard back to the program, and
        a hint shows while it is elsewhere; a run to its end leaves the console clean and
        a legible way to start again."""
        with page_driver.served(SITE) as base, page_driver.Browser() as browser:
            browser.open(base + "?program=glyforge")
            browser.wait_for("window.firstPictureMs !== undefined")
            intro = browser.evaluate("document.getElementById('what').textContent")
            self.assertTrue(intro.startswith("GLYFORGE, the Vantorel Font Designer"), intro)
            for keys in ("C creates", "L loads", "F1 helps"):
                self.assertIn(keys, intro)
            focus = "[document.activeElement.id, document.getElementById('hint').hidden]"
            self.assertEqual(browser.evaluate(focus), ["screen", True])
            browser.evaluate("document.getElementById('screen').blur()")
            self.assertEqual(browser.evaluate(focus), ["", False])
            where = browser.evaluate(
                "(() => { const r = document.getElementById('intro').getBoundingClientRect();"
                " return [r.right - 4, r.y + r.height / 2]; })()")
            browser.click(*where)
            self.assertEqual(browser.evaluate(focus), ["screen", True])
            # A key pressed in the program's first moments may be dropped: Alt+Q until it ends.
            for _ in range(60):
                browser.key("KeyQ", "q", "", ALT)
                with contextlib.suppress(TimeoutError):
                    browser.wait_for("window.programEnded !== undefined", seconds=1)
                    break
            self.assertIsNotNone(browser.evaluate("window.programEnded"))
            browser.wait_for("!Module.driveCBehind()")
            time.sleep(0.5)
            self.assertEqual(browser.problems(), [])
            log = browser.evaluate("document.getElementById('log').textContent")
            self.assertNotIn("syncfs", log)
            colours = browser.evaluate(
                "[getComputedStyle(document.querySelector('#status a')).color,"
                " getComputedStyle(document.querySelector('header')).backgroundColor]")
            self.assertGreaterEqual(contrast(*colours), 4.5, colours)

    def visit_again(self, base):
        """A later visit finds the font on drive C:, kept in the browser's storage, and
        GLYFORGE opens it; a font uploaded then is the next one it opens, and is not
        offered back for download."""
        with page_driver.Browser(self.profile) as browser:
            browser.open(base + "?program=glyforge&scale=1")
            browser.wait_for("window.firstPictureMs !== undefined")
            kept = browser.evaluate("Module.FS.readFile('/dos/NEW.FNT').length")
            self.assertEqual(kept, len(self.reference_font))
            self.assertEqual(browser.evaluate("Module.arguments"), ["C:\\NEW.FNT"])
            upload = os.path.join(self.work, "MINE.PSF")
            with open(upload, "wb") as f:
                f.write(bytes([0x36, 0x04, 0, 16]) + bytes(256 * 16))
            browser.choose_file("#upload", upload)
            browser.wait_for("Module.FS.analyzePath('/dos/MINE.PSF').exists")
            self.assertEqual(browser.evaluate("document.querySelector('#status a').textContent"),
                             "Open MINE.PSF in GLYFORGE")
            self.assertNotIn("MINE.PSF",
                             browser.evaluate("document.getElementById('saved').textContent"))
            self.assertEqual(browser.evaluate("localStorage.getItem('glyforge.font')"),
                             "C:\\MINE.PSF")
            # Drive D: offers the ROM fonts as PSF files: 256 glyphs of 8, 14 and 16 rows.
            for rows in (8, 14, 16):
                header = browser.evaluate(
                    f"Array.from(Module.FS.readFile('/examples/ROM8X{rows}.PSF').slice(0, 4))"
                    f".concat([Module.FS.readFile('/examples/ROM8X{rows}.PSF').length])")
                self.assertEqual(header, [0x36, 0x04, 0, rows, 4 + 256 * rows])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
