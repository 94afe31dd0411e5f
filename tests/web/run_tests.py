#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT
"""The browser tests: the site of tools/build-web in headless Chromium, in
WebKitGTK and in Firefox ESR.

Each test serves its own copy of the site from a local static server, with a
fixture world in place of the shipped one, and drives the page with real key
events. The plain game is played beside the POSIX build in tmux with one key
script, in each of the three engines, and after every step the screens must
hold the same glyphs at the same places (read from xterm.js's buffer in the
page, from tmux's pane for the POSIX game); the adventure's save must outlive
a reload in each. What only Chromium's DevTools protocol can show (the
accessibility tree, the network cut, the manifest, layout shifts, blocked
storage) is tested there. Screenshots of the first screen and of a battle
are left in the artifacts folder for a person to look at.

With --jobs N the test classes run in up to N processes at once, each test
having its own server, browser profile, tmux server and display anyway.

Usage: tests/web/run_tests.py --site build-web --posix-game build/kingsgate
                              [--engines chromium,webkit,firefox] [--jobs N]
                              [--artifacts DIR] [unittest arguments]
"""
import argparse
import concurrent.futures
import json
import os
import re
import pathlib
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import unicodedata
import unittest
import urllib.request

sys.dont_write_bytecode = True  # no cache files left in the source tree

from selenium.webdriver.common.keys import Keys  # noqa: E402

from browser import (DEADLINE_SECONDS, ROWS_SCRIPT, FirefoxEngine, SeleniumEngine,  # noqa: E402
                     Server, eventually, start_chromium, start_webkit)

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
FIXTURES = ROOT / "tests" / "fixtures"
# How long the POSIX game's screen must stay unchanged to count as settled:
# longer than a scroll between areas (a quarter of a second).
SETTLE_SECONDS = 0.5

OPTIONS = None  # the command line, set by main


# ---------------------------------------------------------------------------
# The site
# ---------------------------------------------------------------------------

def make_site(work, world, remove=()):
    """A copy of the built site in work/site playing the fixture world `world`,
    without the files in `remove`."""
    site = work / "site"
    shutil.copytree(OPTIONS.site, site)
    # An empty page of the site's own, for tests that import its modules.
    (site / "test.html").write_text("<!DOCTYPE html><title>test</title>\n")
    folder = ROOT / "data" if world == "shipped" else FIXTURES / world
    with tarfile.open(site / "world.tar", "w", format=tarfile.USTAR_FORMAT) as archive:
        for path in sorted(folder.rglob("*")):
            name = path.relative_to(folder).as_posix()
            if path.is_file() and name not in remove:
                archive.add(path, arcname=name)
    return site


# ---------------------------------------------------------------------------
# The page
# ---------------------------------------------------------------------------

# The glyphs the page's terminal shows: {(column, row): text} for every cell
# that starts a glyph other than a blank.
GLYPHS_SCRIPT = """
const terminal = window.kingsgate && window.kingsgate.terminal;
if (!terminal) return null;
const buffer = terminal.buffer.active;
const glyphs = [];
for (let y = 0; y < terminal.rows; ++y) {
  const line = buffer.getLine(buffer.viewportY + y);
  for (let x = 0; x < terminal.cols; ++x) {
    const cell = line.getCell(x);
    const text = cell.getChars();
    if (cell.getWidth() > 0 && text !== '' && text !== ' ') glyphs.push([x, y, text]);
  }
}
return glyphs;
"""

ENGINES = ("chromium", "webkit", "firefox")


def start_engine(engine, profile, window, language, block_storage=False):
    if engine == "chromium":
        prefs = {"profile.default_content_setting_values.cookies": 2} if block_storage else {}
        return SeleniumEngine(start_chromium(profile, window, language, prefs))
    if engine == "webkit":
        return start_webkit(profile, window)
    return FirefoxEngine(profile, window, language, block_storage)


class Page:
    """The page in one engine, with a profile of its own. .driver is
    Chromium's Selenium driver, for its DevTools protocol; None elsewhere."""

    def __init__(self, work, url, window, language, engine="chromium", block_storage=False):
        self.engine = start_engine(engine, work / "profile", window, language, block_storage)
        self.driver = getattr(self.engine, "driver", None) if engine == "chromium" else None
        self.url = url
        self.engine.get(url)

    def close(self):
        self.engine.quit()

    def script(self, body, *args):
        return self.engine.script(body, *args)

    def refresh(self):
        self.engine.refresh()

    def glyphs(self):
        cells = self.script(GLYPHS_SCRIPT) or []
        return {(x, y): text for x, y, text in cells}

    def rows(self):
        return self.script(ROWS_SCRIPT)

    def hero(self):
        """Where the hero's glyph stands on the terminal; None when it is not shown."""
        return next((place for place, text in self.glyphs().items() if text == "●"), None)

    def text(self):
        return "\n".join(self.rows())

    def notes(self):
        return self.script("return document.getElementById('notes').textContent")

    def announced(self):
        return self.script("return [...document.querySelectorAll('#announcements p')]"
                           ".map((p) => p.textContent)")

    def focused(self):
        """What has the keyboard's focus: 'terminal', or the element's tag and text."""
        return self.script("""
            const e = document.activeElement;
            if (e === window.kingsgate.terminal.textarea) return 'terminal';
            return `${e.tagName} ${e.innerText.trim()}`;""")

    def press(self, key, count=1):
        """Types a key into whatever has the focus, as a person would."""
        self.engine.press([key] * count)

    def press_with_ctrl(self, key):
        self.engine.press_with_ctrl(key)

    def wait_for_text(self, text):
        eventually(lambda: text in self.text(), f"'{text}' on the page's terminal")

    def new_game(self):
        """The adventure's title, in either language, with no save to
        continue: a new game."""
        eventually(lambda: "> New game" in self.text() or "＞はじめから" in self.text(),
                   "the adventure's title")
        self.script("kingsgate.terminal.focus()")
        self.press(Keys.ENTER)

    def screenshot(self, name):
        folder = pathlib.Path(OPTIONS.artifacts)
        folder.mkdir(parents=True, exist_ok=True)
        self.engine.screenshot(folder / name)


# ---------------------------------------------------------------------------
# The POSIX game in tmux
# ---------------------------------------------------------------------------

TMUX_KEYS = {Keys.ARROW_UP: "Up", Keys.ARROW_DOWN: "Down", Keys.ARROW_LEFT: "Left",
             Keys.ARROW_RIGHT: "Right", Keys.ENTER: "Enter"}


class PosixGame:
    """The POSIX build in a private tmux server, in a terminal of the page's size."""

    def __init__(self, work, world, columns, rows):
        self.socket = f"kingsgate-web-{os.getpid()}-{id(self)}"
        folder = work / "posix-world"
        shutil.copytree(FIXTURES / world, folder)
        game = str(pathlib.Path(OPTIONS.posix_game).resolve())
        self.tmux("new-session", "-d", "-s", "game", "-x", str(columns), "-y", str(rows),
                  "-c", str(folder),
                  f"env -i HOME={work} TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 {game}")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              check=True, capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "game")

    def glyphs(self):
        glyphs = {}
        for y, line in enumerate(self.screen().split("\n")):
            x = 0
            for character in line:
                if character != " ":
                    glyphs[(x, y)] = character
                x += 2 if unicodedata.east_asian_width(character) in ("W", "F") else 1
        return glyphs

    def press(self, key, count=1):
        for _ in range(count):
            self.tmux("send-keys", "-t", "game", TMUX_KEYS[key])

    def settled(self):
        """Waits until the screen stays the same for a while, and gives its glyphs."""
        previous = self.glyphs()
        still_since = time.monotonic()
        end = still_since + DEADLINE_SECONDS
        while time.monotonic() - still_since < SETTLE_SECONDS:
            if time.monotonic() > end:
                raise AssertionError("the POSIX game's screen never settled")
            time.sleep(0.05)
            current = self.glyphs()
            if current != previous:
                previous, still_since = current, time.monotonic()
        return previous


def differences(want, got):
    """Where two glyph maps differ, as lines for a failure message."""
    lines = []
    for place in sorted(set(want) | set(got), key=lambda p: (p[1], p[0])):
        if want.get(place) != got.get(place):
            lines.append(f"  column {place[0]}, row {place[1]}: POSIX {want.get(place)!r}, "
                         f"page {got.get(place)!r}")
    return "\n".join(lines[:20])


# ---------------------------------------------------------------------------
# Tests
# ---------------------------------------------------------------------------

class BrowserTest(unittest.TestCase):
    world = "e2e_world"
    removed = ()
    query = ""
    window = "1000,800"
    language = "en-US"
    engine = "chromium"
    block_storage = False
    new_game_first = True  # the adventure's title answered with a new game

    def setUp(self):
        if self.engine not in OPTIONS.engines:
            self.skipTest(f"{self.engine} is not among the engines asked for")
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="kingsgate-web-"))
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.site = make_site(self.work, self.world, self.removed)
        self.change_site(self.site)
        self.server = Server(self.site)
        self.addCleanup(self.server.close)
        self.page = Page(self.work, self.server.url + self.query, self.window, self.language,
                         self.engine, self.block_storage)
        self.addCleanup(self.page.close)
        # The adventure opens on its title.
        if "mode=adventure" in self.query and self.new_game_first:
            self.page.new_game()

    def change_site(self, site):
        """What a test changes in its copy of the site before it is served."""

    def errors(self):
        return [entry["message"] for entry in self.page.driver.get_log("browser")
                if entry["level"] == "SEVERE"]


# One key script, played in every engine beside the POSIX game: a name for
# each step, the key, how many times, and a text the POSIX game must show
# first (the screen it comes to).
KEY_SCRIPT = [
    ("the first screen", None, 1, "AREA7"),
    ("a step", Keys.ARROW_RIGHT, 1, None),
    ("a wall", Keys.ARROW_RIGHT, 1, None),
    ("back", Keys.ARROW_LEFT, 1, None),
    ("down", Keys.ARROW_DOWN, 3, None),
    ("a half step before a wall", Keys.ARROW_RIGHT, 1, None),
    ("the closed gate", Keys.ARROW_UP, 9, None),
    ("below the gate", Keys.ARROW_DOWN, 1, None),
    ("the middle row", Keys.ARROW_DOWN, 9, None),
    ("onto the right edge", Keys.ARROW_RIGHT, 22, None),
    ("into area 8, where the Queen opens the gate", Keys.ARROW_RIGHT, 1, "AREA8"),
    ("back into area 7", Keys.ARROW_LEFT, 1, "AREA7"),
    ("to the gate's column", Keys.ARROW_LEFT, 23, None),
    ("up to the gate", Keys.ARROW_UP, 10, None),
    ("through the open gate into area 4", Keys.ARROW_UP, 3, "AREA4"),
    ("down into area 7 again", Keys.ARROW_DOWN, 1, "AREA7"),
]


class PlainGameTest(BrowserTest):
    def setUp(self):
        super().setUp()
        self.posix = PosixGame(self.work, self.world, 61, 21)
        self.addCleanup(self.posix.close)

    def play(self, name, key=None, count=1, then=None):
        """Types the keys on both; then the page must come to show what the POSIX game shows."""
        if key is not None:
            self.page.press(key, count)
            self.posix.press(key, count)
        if then is not None:
            eventually(lambda: then in self.posix.screen(), f"'{then}' in the POSIX game ({name})")
        want = self.posix.settled()
        try:
            eventually(lambda: self.page.glyphs() == want, "the page to show the POSIX screen")
        except AssertionError:
            self.fail(f"{name}: the page differs from the POSIX game\n"
                      f"{differences(want, self.page.glyphs())}\npage:\n{self.page.text()}")

    def test_the_key_script_gives_the_posix_screens_step_by_step(self):
        self.page.wait_for_text("AREA7")
        self.assertEqual(self.page.focused(), "terminal",
                         "the terminal has not the keyboard's focus on load")
        for name, key, count, then in KEY_SCRIPT:
            self.play(name, key, count, then)
            if key is None:
                self.page.screenshot(f"first-screen-{self.engine}.png")
        scrolled = self.page.script("return window.scrollX + window.scrollY")
        self.assertEqual(scrolled, 0, "the arrow keys scrolled the page")


class WebKitPlainGameTest(PlainGameTest):
    engine = "webkit"


class FirefoxPlainGameTest(PlainGameTest):
    engine = "firefox"


class FocusTest(BrowserTest):
    """Ctrl-M leaves the terminal and brings the focus back; Tab leaves too."""

    def test_ctrl_m_leaves_the_terminal_for_the_page_and_comes_back(self):
        self.page.wait_for_text("AREA7")
        self.page.press_with_ctrl("m")
        self.page.press(Keys.TAB)
        self.assertEqual(self.page.focused(), "A The walking game")
        outline = self.page.script(
            "return getComputedStyle(document.activeElement).outlineStyle")
        self.assertNotEqual(outline, "none", "the link shows no focus")
        self.page.press_with_ctrl("m")
        self.assertEqual(self.page.focused(), "terminal")
        # Tab alone leaves as well, for the page's next control.
        self.page.press(Keys.TAB)
        self.assertNotEqual(self.page.focused(), "terminal")
        self.assertIn("AREA7", self.page.text(), "the keys reached the game")


class WebKitFocusTest(FocusTest):
    engine = "webkit"


class FirefoxFocusTest(FocusTest):
    engine = "firefox"


class ScreenReaderTest(BrowserTest):
    """The screen-reader mode: xterm.js's rows in the accessibility tree, the
    game's announcements in the page's live region, remembered."""

    def accessibility_tree_text(self):
        nodes = self.page.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        return "\n".join(str(node.get("name", {}).get("value", "")) for node in nodes)

    def echo(self):
        """xterm.js's own live region: whether it speaks, and what it holds."""
        return self.page.script(
            "const e = document.querySelector('.xterm-accessibility .live-region');"
            "return e && [e.getAttribute('aria-live'), e.textContent]")

    def turn_on(self):
        self.page.wait_for_text("AREA7")
        self.assertNotIn("AREA7", self.accessibility_tree_text(), "the screen is read without the mode")
        self.page.driver.find_element("id", "screen-reader").click()
        self.assertEqual(self.echo(), ["off", ""], "xterm.js reads out what the game draws")
        self.page.refresh()  # remembered
        if "mode=adventure" in self.query:
            self.page.new_game()
        self.page.wait_for_text("AREA7")

    def test_the_tree_holds_the_screen_and_a_crossing_is_announced(self):
        self.turn_on()
        self.assertTrue(self.page.script("return document.getElementById('screen-reader').checked"))
        eventually(lambda: "AREA7" in self.accessibility_tree_text(), "the screen in the tree")
        self.assertEqual(self.page.announced(), ["Area 7."])
        self.page.script("kingsgate.terminal.focus()")
        for _, key, count, then in KEY_SCRIPT[1:]:
            self.page.press(key, count)
            if then == "AREA8":
                break
        self.page.wait_for_text("AREA8")
        eventually(lambda: "Area 8." in self.page.announced(), "the crossing announced")
        self.page.press("l")
        eventually(lambda: any(line.startswith("Right: ") for line in self.page.announced()),
                   "what lies around the hero")
        self.assertEqual(self.echo(), ["off", ""], "xterm.js reads out what the game draws")


class AdventureScreenReaderTest(ScreenReaderTest):
    world = "adventure_world"
    query = "?mode=adventure"

    def test_the_tree_holds_the_screen_and_a_crossing_is_announced(self):
        pass  # the walking game's test

    def test_a_battle_is_announced_line_by_line(self):
        self.turn_on()
        self.page.wait_for_text("Next level")
        self.page.script("kingsgate.terminal.focus()")
        self.page.press(Keys.ARROW_RIGHT, 20)
        eventually(lambda: "ポーン appears!" in self.page.announced(), "the battle's first line")
        eventually(lambda: "Abilities" in self.page.announced(), "the menu's choice")
        eventually(lambda: any("Lv 1  HP 200/200" in line for line in self.page.announced()),
                   "the hit points")
        self.page.press(Keys.ENTER, 2)
        eventually(lambda: any(line.startswith("カイト uses ") for line in self.page.announced()),
                   "the hero's strike")


class OfflineTest(BrowserTest):
    """After a first load the service worker has the whole site: a reload
    with the network cut plays the game; the manifest makes it installable."""

    def controlled(self):
        return self.page.script("return !!navigator.serviceWorker.controller")

    def test_a_reload_without_the_network_plays(self):
        self.page.wait_for_text("AREA7")
        self.page.refresh()  # the worker, installed by the first load, now answers
        eventually(self.controlled, "the service worker to control the page")
        self.page.driver.execute_cdp_cmd("Network.enable", {})
        self.page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.server.close()
        self.page.driver.get(self.server.url + "?mode=adventure")
        self.page.new_game()
        self.page.wait_for_text("AREA7")
        self.page.wait_for_text("Lv 1")

    def test_a_new_version_served_is_taken(self):
        self.page.wait_for_text("AREA7")
        eventually(lambda: self.page.script("return navigator.serviceWorker.getRegistration()"
                                            ".then((r) => !!(r && r.active))"), "the worker")
        page = self.site / "index.html"
        page.write_text(page.read_text(encoding="utf-8").replace(
            "<title>Kingsgate</title>", "<title>Kingsgate, again</title>"), encoding="utf-8")
        worker = self.site / "service-worker.js"
        worker.write_text(worker.read_text(encoding="utf-8").replace(
            "const VERSION = '", "const VERSION = 'next-"), encoding="utf-8")
        self.page.refresh()  # served by the old version; the new one installs
        eventually(lambda: self.page.script("return caches.keys().then((k) => k.join(' '))")
                   .startswith("kingsgate-next-"), "the new version's files alone")
        eventually(lambda: "A new version of the game is ready" in self.page.notes(),
                   "the player told of it")
        self.page.refresh()
        eventually(lambda: self.page.script("return document.title") == "Kingsgate, again",
                   "the new version's page")

    def test_the_manifest_makes_the_page_installable(self):
        self.page.wait_for_text("AREA7")
        self.page.refresh()
        eventually(self.controlled, "the service worker to control the page")
        manifest = self.page.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        data = json.loads(manifest["data"])
        self.assertEqual(data["name"], "Kingsgate")
        self.assertEqual(data["start_url"], "./")
        for icon in data["icons"]:
            png = (self.site / icon["src"]).read_bytes()
            side = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
            self.assertEqual(f"{side[0]}x{side[1]}", icon["sizes"], icon["src"])
        errors = self.page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors["installabilityErrors"], [])


# The page's own observer of layout shifts, from the first paint on.
LAYOUT_SHIFTS = """
window.__shifts = 0;
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.__shifts += entry.value;
}).observe({ type: 'layout-shift', buffered: true });
"""


class PhoneTest(BrowserTest):
    window = "390,844"

    def on_a_touch_screen(self, query="", url=None):
        """A phone: a touch screen and a small one, the page loaded afresh."""
        driver = self.page.driver
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                               {"enabled": True, "maxTouchPoints": 1})
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LAYOUT_SHIFTS})
        driver.get((url or self.server.url) + query)

    def test_a_phone_plays_with_touch_keys_and_ctrl_c_ends_the_game(self):
        self.on_a_touch_screen()
        self.page.wait_for_text("AREA7")
        start = eventually(self.page.hero, "the hero")
        self.page.driver.find_element("css selector", '#touch-keys [data-key="right"]').click()
        eventually(lambda: self.page.hero() == (start[0] + 2, start[1]), "a step by the touch key")
        fits = self.page.script("""
            const screen = document.getElementById('terminal').getBoundingClientRect();
            return screen.right <= window.innerWidth &&
                document.documentElement.scrollWidth <= window.innerWidth;""")
        self.assertTrue(fits, "the terminal reaches past a phone's width")
        self.page.press_with_ctrl("c")
        eventually(lambda: "The game has ended" in self.page.notes(), "the end of the game")
        self.assertIn("AREA7", self.page.text(), "the last picture is gone")
        colour = self.page.script("return getComputedStyle(document.querySelector('#notes a'))"
                                  ".color")
        self.assertEqual(colour, "rgb(153, 204, 255)", "Play again is not the page's link colour")
        self.assertEqual(self.errors(), [], "the page logged errors")

    def test_the_layout_stays_put_in_both_modes(self):
        # The page's script comes late, as on a phone's network: the page is
        # painted long before it runs, and what it then adds must not move.
        late = Server(self.site, delays={"page.js": 1.0})
        self.addCleanup(late.close)
        for query in ("", "?mode=adventure"):
            with self.subTest(query or "the walking game"):
                self.on_a_touch_screen(query, late.url)
                if query:
                    self.page.wait_for_text("> New game")
                    self.page.driver.find_element("css selector",
                                                  '#touch-keys [data-key="enter"]').click()
                self.page.wait_for_text("AREA7")
                time.sleep(1)  # whatever the first screen moves, it has moved
                self.assertLess(self.page.script("return window.__shifts"), 0.1)

    def test_the_adventure_has_a_touch_key_for_every_key_it_names(self):
        self.world = "adventure_world"
        self.server.close()
        shutil.rmtree(self.site)
        self.site = make_site(self.work, "adventure_world")
        self.server = Server(self.site)
        self.on_a_touch_screen("?mode=adventure")
        self.page.wait_for_text("> New game")
        self.page.driver.find_element("css selector", '#touch-keys [data-key="enter"]').click()
        self.page.wait_for_text("Next level")
        keys = self.page.script("""
            return [...document.querySelectorAll('#touch-keys button')]
              .filter((b) => b.offsetParent !== null)
              .map((b) => [b.textContent, b.getBoundingClientRect().width,
                           b.getBoundingClientRect().height]);""")
        names = [name for name, _, _ in keys]
        for wanted in ("Space", "?", "m", ".", "Q", "Ctrl-L", "Enter", "Esc", "Y", "N"):
            self.assertIn(wanted, names)
        for name, width, height in keys:
            self.assertGreaterEqual(min(width, height), 44, f"the {name} key is too small to hit")
        touch = lambda key: self.page.driver.find_element(  # noqa: E731
            "css selector", f'#touch-keys [data-key="{key}"]').click()
        touch("help")
        self.page.wait_for_text("HOW TO PLAY")
        touch("escape")
        self.page.wait_for_text("Next level")
        touch("messages")
        self.page.wait_for_text("MESSAGES")
        touch("escape")
        self.page.wait_for_text("Next level")
        touch("q")
        self.page.wait_for_text("Save and stop the adventure? (Y/N)")
        touch("n")
        touch("space")
        self.page.wait_for_text("Paused.")
        touch("redraw")  # the device's own key: the pause holds
        time.sleep(0.3)
        self.assertIn("Paused.", self.page.text())


class LicenceTest(BrowserTest):
    def test_the_footer_links_the_licence_of_everything_the_site_ships(self):
        # The links of the footer's sentence in the page's language.
        links = self.page.driver.execute_script(
            "return [...document.querySelectorAll('footer a')]"
            ".filter(a => a.offsetParent !== null).map(a => a.href)")
        self.assertEqual(sorted(url.rsplit("/", 1)[1] for url in links),
                         ["LICENSE.txt", "emscripten-LICENSES.txt", "xterm-LICENSE.txt"])
        texts = {}
        for url in links:
            with urllib.request.urlopen(url) as reply:
                texts[url.rsplit("/", 1)[1]] = reply.read().decode("utf-8")
        for name, text in texts.items():
            self.assertIn("Permission is hereby granted", text, name)
        self.assertIn("The Kingsgate authors", texts["LICENSE.txt"])
        for part in ("musl", "libc++", "Apache License", "LLVM Exceptions"):
            self.assertIn(part, texts["emscripten-LICENSES.txt"])
        # The world editor's page ships the same, and links the same.
        self.page.driver.get(self.server.url + "editor.html")
        editor_links = eventually(lambda: self.page.driver.execute_script(
            "return [...document.querySelectorAll('footer a')].map(a => a.href)"), "the editor's footer")
        self.assertEqual(sorted(editor_links), sorted(links))


class DataErrorTest(BrowserTest):
    removed = ("map_form/map1/5.txt",)
    LINES = ["ファイルが存在しないため情報の初期化に失敗しました。",
             "ファイルが実行ファイルと同じディレクトリ内にあるか確認してください。",
             "ファイルが見つからない場合はもう一度ダウンロードしてください。",
             " 30 秒後に強制終了しますので手動で閉じないでください。"]

    def test_a_missing_area_file_shows_the_data_error(self):
        self.page.wait_for_text(self.LINES[0])
        rows = self.page.rows()
        for i, line in enumerate(self.LINES):
            # Lines wider than the terminal end at its edge.
            shown = rows[i].rstrip()
            self.assertTrue(shown and line.startswith(shown), f"row {i}: {rows[i]!r}")
        # Below the terminal, the lines whole and the English line after them.
        english = "kingsgate: cannot open map_form/map1/5.txt in /world: No such file or directory"
        notes = eventually(lambda: english in self.page.notes() and self.page.notes(),
                           "the English line below the terminal")
        self.assertIn("\n".join(self.LINES) + "\n" + english, notes)


class CannotStartTest(BrowserTest):
    """The page's own sentence, in its language, where the game cannot start."""
    CASES = [
        ("no world", "world.tar", None, "en-US", "The game's world (world.tar) could not be loaded."),
        ("a damaged world", "world.tar", b"\xff" * 2048, "en-US",
         "The game's world (world.tar) is damaged"),
        ("a damaged world, in Japanese", "world.tar", b"\xff" * 2048, "ja-JP",
         "ゲームの世界 (world.tar) が壊れているため"),
        ("no program", "kingsgate.wasm", None, "en-US",
         "The game itself (kingsgate.wasm) could not be loaded."),
    ]

    def setUp(self):
        if "chromium" not in OPTIONS.engines:
            self.skipTest("chromium is not among the engines asked for")
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="kingsgate-web-"))
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def test_each_case_gets_its_sentence(self):
        for name, file, bytes_, language, sentence in self.CASES:
            with self.subTest(name):
                work = pathlib.Path(tempfile.mkdtemp(dir=self.work))
                site = make_site(work, self.world)
                if bytes_ is None:
                    (site / file).unlink()
                else:
                    (site / file).write_bytes(bytes_)
                server = Server(site)
                page = Page(work, server.url, self.window, language)
                try:
                    eventually(lambda: sentence in page.notes(), f"'{sentence}'")
                    self.assertFalse(page.script("return document.getElementById('frame')"
                                                 ".offsetParent !== null"), "an empty screen shows")
                finally:
                    page.close()
                    server.close()

    def test_a_browser_without_webassembly_is_told_so(self):
        site = make_site(self.work, self.world)
        server = Server(site)
        self.addCleanup(server.close)
        driver = start_chromium(self.work / "profile")
        self.addCleanup(driver.quit)
        # As a browser with WebAssembly switched off has it: not at all.
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete globalThis.WebAssembly;"})
        driver.get(server.url)
        eventually(lambda: "it has no WebAssembly" in driver.execute_script(
            "return document.getElementById('notes').textContent"), "the sentence")


class AdventureTest(BrowserTest):
    world = "adventure_world"
    query = "?mode=adventure"

    def test_a_battle_is_saved_and_continued_after_a_reload(self):
        self.page.wait_for_text("AREA7")
        self.page.wait_for_text("カイト  Lv 1  HP 200/200  Next level")
        rows = len(self.page.rows())
        self.assertGreater(rows, 21, "the terminal is not the adventure's size")
        self.page.press(Keys.ARROW_RIGHT, 20)
        self.page.wait_for_text("ポーン appears!")
        self.page.wait_for_text("> Abilities")
        self.page.screenshot(f"battle-{self.engine}.png")
        self.page.press(Keys.ENTER)
        self.page.press(Keys.ENTER)
        self.page.wait_for_text("Saved.")
        if self.page.driver:
            self.assertNotIn("CJK", " ".join(self.fonts_drawing("Saved.")),
                             "English is drawn with a Japanese font")
        self.page.wait_for_text("カイト  Lv 2")
        self.page.wait_for_text("Arrows: walk")
        place = self.page.hero()
        # The save is in IndexedDB: a new page of the same browser finds it.
        self.page.refresh()
        self.page.wait_for_text("> Continue")
        self.page.press(Keys.ENTER)
        self.page.wait_for_text("カイト  Lv 2")
        eventually(lambda: self.page.hero() == place, f"the hero back at {place}")


    def fonts_drawing(self, text):
        """The fonts Chromium draws the terminal's element holding `text` with."""
        self.page.script("""
            const holder = [...document.querySelectorAll('.xterm-rows span, .xterm-rows > div')]
              .find((e) => e.textContent.trim() === arguments[0]);
            holder.id = 'font-probe';""", text)
        driver = self.page.driver
        root = driver.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
        node = driver.execute_cdp_cmd("DOM.querySelector",
                                      {"nodeId": root, "selector": "#font-probe"})["nodeId"]
        driver.execute_cdp_cmd("CSS.enable", {})
        fonts = driver.execute_cdp_cmd("CSS.getPlatformFontsForNode", {"nodeId": node})["fonts"]
        return [font["familyName"] for font in fonts]


class WebKitAdventureTest(AdventureTest):
    engine = "webkit"


class FirefoxAdventureTest(AdventureTest):
    engine = "firefox"


class SpaceTest(BrowserTest):
    world = "adventure_world"
    query = "?mode=adventure"
    window = "1000,400"

    def test_space_pauses_and_never_scrolls_the_page(self):
        self.page.wait_for_text("Next level")
        self.page.press(" ")
        self.page.wait_for_text("Paused.")
        self.assertEqual(self.page.script("return window.scrollY"), 0, "Space scrolled the page")


class WebKitSpaceTest(SpaceTest):
    engine = "webkit"


class FirefoxSpaceTest(SpaceTest):
    engine = "firefox"


class StorageBlockedTest(BrowserTest):
    world = "adventure_world"
    query = "?mode=adventure"
    block_storage = True

    def test_the_adventure_plays_with_the_note(self):
        self.page.wait_for_text("Next level")
        eventually(lambda: "does not keep saves here" in self.page.notes(), "the note")
        self.page.press(Keys.ARROW_RIGHT, 20)
        self.page.wait_for_text("ポーン appears!")


class FirefoxStorageBlockedTest(StorageBlockedTest):
    engine = "firefox"


class LanguageTest(BrowserTest):
    world = "adventure_world"
    query = "?mode=adventure"

    def test_the_language_control_switches_the_game_and_is_remembered(self):
        self.page.wait_for_text("カイト  Lv 1  HP 200/200  Next level")
        self.assertEqual(self.page.script("return document.documentElement.lang"), "en")
        self.page.driver.execute_script(
            "const c = document.getElementById('language'); c.value = 'ja';"
            "c.dispatchEvent(new Event('change'));")
        self.page.new_game()
        self.page.wait_for_text("つぎのレベルまで")
        self.assertIn("矢印キーで歩き", self.page.script(
            "return document.getElementById('keys').innerText"))
        self.page.refresh()
        self.page.new_game()
        self.page.wait_for_text("つぎのレベルまで")
        self.assertEqual(self.page.script("return document.getElementById('language').value"), "ja")


class JapaneseAdventureTest(BrowserTest):
    world = "adventure_world"
    query = "?mode=adventure"
    language = "ja-JP"

    def test_a_japanese_browser_gets_the_japanese_texts(self):
        self.page.wait_for_text("カイト  Lv 1  HP 200/200  つぎのレベルまで")
        self.assertEqual(self.page.script("return document.documentElement.lang"), "ja")


def test_classes():
    """The names of the test classes, in the order unittest runs them."""
    names = []
    for suite in unittest.TestLoader().loadTestsFromModule(sys.modules[__name__]):
        for test in suite:
            if type(test).__name__ not in names:
                names.append(type(test).__name__)
    return names


def run_in_parallel(jobs, argv):
    """Each test class in a process of its own, up to `jobs` at once; prints
    each one's report as it ends and a count at the end. Answers the status."""
    def run(name):
        return name, subprocess.run([sys.executable, __file__, *argv, name],
                                    capture_output=True, text=True)
    passed = failed = skipped = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, result in pool.map(run, test_classes()):
            print(f"--- {name}\n{result.stderr.strip()}", flush=True)
            ran = re.search(r"^Ran (\d+) tests?", result.stderr, re.MULTILINE)
            total = int(ran.group(1)) if ran else 0
            bad = sum(int(n) for n in re.findall(r"(?:failures|errors)=(\d+)", result.stderr))
            if result.returncode != 0 and bad == 0:
                bad = max(total, 1)
            skip = sum(int(n) for n in re.findall(r"skipped=(\d+)", result.stderr))
            failed += bad
            skipped += skip
            passed += total - bad - skip
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


# The world editor's tests and those of worlds from links.
from world_tests import (EditorHandsTest, EditorTest, GamePageTest, WorldCodecTest,  # noqa: E402,F401
                         WorldLinkTest)


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True, help="the site tools/build-web made")
    parser.add_argument("--posix-game", required=True, help="the POSIX build's kingsgate")
    parser.add_argument("--artifacts", default=str(ROOT / "build-emscripten" / "artifacts"),
                        help="where the screenshots go")
    parser.add_argument("--engines", default=",".join(ENGINES),
                        help="the engines to test in, of " + ", ".join(ENGINES))
    parser.add_argument("--jobs", type=int, default=1, help="test classes run at once")
    OPTIONS, rest = parser.parse_known_args()
    if OPTIONS.jobs > 1 and not rest:
        argv = ["--site", OPTIONS.site, "--posix-game", OPTIONS.posix_game,
                "--artifacts", OPTIONS.artifacts, "--engines", OPTIONS.engines]
        sys.exit(run_in_parallel(OPTIONS.jobs, argv))
    OPTIONS.engines = OPTIONS.engines.split(",")
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
