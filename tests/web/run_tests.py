#!/usr/bin/python3
"""The browser tests: the site of tools/build-web in headless Chromium.

Each test serves its own copy of the site from a local static server, with a
fixture world in place of the shipped one, and drives the page through
Selenium with real key events. The plain game is played beside the POSIX
build in tmux with the same keys, and after every step the two screens must
hold the same glyphs at the same places (read from xterm.js's buffer in the
page, from tmux's pane for the POSIX game). Screenshots of the first screen
and of a battle are left in the artifacts folder for a person to look at.

Usage: tests/web/run_tests.py --site build-web --posix-game build/kingsgate
                              [--artifacts DIR] [unittest arguments]
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import unicodedata
import unittest

sys.dont_write_bytecode = True  # no cache files left in the source tree

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

from browser import (DEADLINE_SECONDS, Server, eventually, start_chromium,  # noqa: E402
                     terminal_rows)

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

class Page:
    """Headless Chromium showing the page, with a profile of its own."""

    def __init__(self, work, url, window, language):
        self.driver = start_chromium(work / "profile", window, language)
        self.url = url
        self.driver.get(url)

    def close(self):
        self.driver.quit()

    def glyphs(self):
        cells = self.driver.execute_script(GLYPHS_SCRIPT) or []
        return {(x, y): text for x, y, text in cells}

    def rows(self):
        return terminal_rows(self.driver)

    def hero(self):
        """Where the hero's glyph stands on the terminal; None when it is not shown."""
        return next((place for place, text in self.glyphs().items() if text == "●"), None)

    def text(self):
        return "\n".join(self.rows())

    def notes(self):
        return self.driver.execute_script("return document.getElementById('notes').textContent")

    def press(self, key, count=1):
        """Types a key into whatever has the focus, as a person would."""
        actions = ActionChains(self.driver)
        for _ in range(count):
            actions.send_keys(key)
        actions.perform()

    def press_with_ctrl(self, key):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key).key_up(
            Keys.CONTROL).perform()

    def wait_for_text(self, text):
        eventually(lambda: text in self.text(), f"'{text}' on the page's terminal")

    def screenshot(self, name):
        folder = pathlib.Path(OPTIONS.artifacts)
        folder.mkdir(parents=True, exist_ok=True)
        self.driver.save_screenshot(str(folder / name))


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

    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="kingsgate-web-"))
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.server = Server(make_site(self.work, self.world, self.removed))
        self.addCleanup(self.server.close)
        self.page = Page(self.work, self.server.url + self.query, self.window, self.language)
        self.addCleanup(self.page.close)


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

    def test_the_page_shows_the_posix_screens_step_by_step(self):
        self.page.wait_for_text("AREA7")
        focused = self.page.driver.execute_script(
            "return document.activeElement === kingsgate.terminal.textarea")
        self.assertTrue(focused, "the terminal has not the keyboard's focus on load")
        self.play("the first screen", then="AREA7")
        self.page.screenshot("first-screen.png")
        self.play("a step", Keys.ARROW_RIGHT)
        self.play("a wall", Keys.ARROW_RIGHT)
        self.play("back", Keys.ARROW_LEFT)
        self.play("down", Keys.ARROW_DOWN, 3)
        self.play("a half step before a wall", Keys.ARROW_RIGHT)
        self.play("the closed gate", Keys.ARROW_UP, 9)
        self.play("below the gate", Keys.ARROW_DOWN)
        self.play("the middle row", Keys.ARROW_DOWN, 9)
        self.play("onto the right edge", Keys.ARROW_RIGHT, 22)
        self.play("into area 8, where the Queen opens the gate", Keys.ARROW_RIGHT, then="AREA8")
        self.play("back into area 7", Keys.ARROW_LEFT, then="AREA7")
        self.play("to the gate's column", Keys.ARROW_LEFT, 23)
        self.play("up to the gate", Keys.ARROW_UP, 10)
        self.play("through the open gate into area 4", Keys.ARROW_UP, 3, then="AREA4")
        self.play("down into area 7 again", Keys.ARROW_DOWN, then="AREA7")
        scrolled = self.page.driver.execute_script("return window.scrollX + window.scrollY")
        self.assertEqual(scrolled, 0, "the arrow keys scrolled the page")


class PhoneTest(BrowserTest):
    window = "390,844"

    def test_a_phone_plays_with_touch_keys_and_ctrl_c_ends_the_game(self):
        # A touch screen, where the page shows keys of its own.
        self.page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                         {"enabled": True, "maxTouchPoints": 1})
        self.page.driver.refresh()
        self.page.wait_for_text("AREA7")
        start = eventually(self.page.hero, "the hero")
        self.page.driver.find_element("css selector", '#touch-keys [data-key="right"]').click()
        eventually(lambda: self.page.hero() == (start[0] + 2, start[1]), "a step by the touch key")
        fits = self.page.driver.execute_script("""
            const screen = document.getElementById('terminal').getBoundingClientRect();
            return screen.right <= window.innerWidth &&
                document.documentElement.scrollWidth <= window.innerWidth;""")
        self.assertTrue(fits, "the terminal reaches past a phone's width")
        self.page.press_with_ctrl("c")
        eventually(lambda: "The game has ended" in self.page.notes(), "the end of the game")
        self.assertIn("AREA7", self.page.text(), "the last picture is gone")
        errors = [entry["message"] for entry in self.page.driver.get_log("browser")
                  if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [], "the page logged errors")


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
        self.page.screenshot("battle.png")
        self.page.press(Keys.ENTER)
        self.page.press(Keys.ENTER)
        self.page.wait_for_text("Saved.")
        self.page.wait_for_text("カイト  Lv 2")
        self.page.wait_for_text("Arrows: walk")
        place = self.page.hero()
        # The save is in IndexedDB: a new page of the same browser finds it.
        self.page.driver.refresh()
        self.page.wait_for_text("> Continue")
        self.page.press(Keys.ENTER)
        self.page.wait_for_text("カイト  Lv 2")
        eventually(lambda: self.page.hero() == place, f"the hero back at {place}")


class JapaneseAdventureTest(BrowserTest):
    world = "adventure_world"
    query = "?mode=adventure"
    language = "ja-JP"

    def test_a_japanese_browser_gets_the_japanese_texts(self):
        self.page.wait_for_text("カイト  Lv 1  HP 200/200  つぎのレベルまで")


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
    OPTIONS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
