# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

"""The browser tests of the world editor and of worlds that travel as links.

Imported by run_tests.py, whose harness (the site, the page, the POSIX game in
tmux, the options) they use. A maker drives the editor by keyboard from the
shipped world to a link another page plays; hostile links each get their
sentence on a page that stays responsive; the archive reader and the link
decoder are run over every cut and many bit flips of a real link; and the
game's page loads nothing of the editor's.
"""
import base64
import io
import pathlib
import subprocess
import tarfile
import zipfile
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import __main__ as harness
from browser import eventually

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SHIPPED = ROOT / "data"

# The files of the site that only the editor uses.
EDITOR_FILES = {"editor.html", "editor.js", "editor.css", "grid_view.js", "palette.js",
                "report_list.js", "world_model.js", "world_checks.js", "kingsgate-world.js",
                "kingsgate-world.wasm"}

# The editor's files as base64, by path.
FILES_SCRIPT = """
const out = {};
for (const f of window.kingsgateEditor.files()) {
  let text = '';
  for (const b of f.bytes) text += String.fromCharCode(b);
  out[f.path] = btoa(text);
}
return out;
"""


def world_tool():
    return str(pathlib.Path(harness.OPTIONS.posix_game).resolve().parent / "kingsgate-world")


def folder_files(folder):
    folder = pathlib.Path(folder)
    return {p.relative_to(folder).as_posix(): p.read_bytes()
            for p in sorted(folder.rglob("*")) if p.is_file()}


def deflate(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def header(name, kind=b"0", size=0, prefix=b""):
    """A ustar header built by hand, so a test can make what no writer does."""
    block = bytearray(512)
    block[0:len(name)] = name
    block[100:108] = b"0000644\0"
    block[108:116] = b"0000000\0"
    block[116:124] = b"0000000\0"
    block[124:136] = b"%011o\0" % size
    block[136:148] = b"00000000000\0"
    block[156:157] = kind
    block[257:265] = b"ustar\x0000"
    block[345:345 + len(prefix)] = prefix
    block[148:156] = b" " * 8
    block[148:156] = b"%06o\0 " % sum(block)
    return bytes(block)


def entry(name, kind=b"0", data=b"", prefix=b""):
    return header(name, kind, len(data), prefix) + data + b"\0" * (-len(data) % 512)


END = b"\0" * 1024


def link_of(tar):
    return "world=" + b64url(deflate(tar))


def shipped_tar(extra=None):
    """The shipped world as tools/build-web packs it, with one more file if given."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for path in sorted(SHIPPED.rglob("*")):
            if path.is_file():
                archive.add(path, arcname=path.relative_to(SHIPPED).as_posix())
        if extra:
            name, data = extra
            info = tarfile.TarInfo(name)
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))
    return buffer.getvalue()


AREA = entry(b"map_form/map1/1.txt", data=b"x")
# Each hostile link of the game's page and the one sentence it gets.
HOSTILE_LINKS = [
    ("garbage", "world=$$$not*base64", "The link is damaged: its world= part is not base64url."),
    ("cut short", link_of(shipped_tar())[:900], "The link is cut short: its packed data ends early."),
    ("inflates to gigabytes", "world=" + b64url(deflate(b"\0" * (3 << 20))),
     "The link unpacks to more than 1 MiB, more than any world: it is refused."),
    ("no ustar archive", link_of(b"a" * 600),
     "The link holds no world archive: its data is no ustar archive."),
    ("damaged header", link_of(b"M" + AREA[1:] + END),
     "The world's archive is damaged: a header's checksum does not match."),
    ("climbing out", link_of(entry(b"map_form/../../etc/passwd") + END),
     "The archive names a file outside the world's folder (a path through ..)."),
    ("path from the root", link_of(entry(b"/etc/passwd") + END),
     "The archive names a file outside the world's folder (a path from the root)."),
    ("symbolic link", link_of(entry(b"map_form/map1/2.txt", b"2") + END),
     "The archive holds a link, which a world never has."),
    ("device", link_of(entry(b"dev", b"3") + END), "The archive holds a device, which a world never has."),
    ("pipe", link_of(entry(b"fifo", b"6") + END), "The archive holds a pipe, which a world never has."),
    ("more files than a world has",
     link_of(b"".join(entry(b"map_form/%d.txt" % i, data=b"x") for i in range(65)) + END),
     "The archive holds more than 64 files; a world has 23."),
    ("file too large", link_of(entry(b"map_form/big.txt", data=b" " * 65537) + END),
     "The archive holds a file of 65537 bytes; no world file is larger than 64 KiB."),
    ("escape sequence in a name", link_of(entry(b"map_form/\x1b[2J.txt", data=b"x") + END),
     "The archive names a file with byte 0x1B, which no world file's name holds."),
    ("markup in a name", link_of(entry(b"<img src=x onerror=alert(1)>.txt", data=b"x") + END),
     "The archive names a file with byte 0x3C, which no world file's name holds."),
    ("no world in it", link_of(entry(b"notes/readme.txt", data=b"hello") + END),
     "No world here (no map_form/)."),
]


class EditorPage(harness.BrowserTest):
    """The editor on the shipped world, with a maker's hands and eyes."""
    world = "shipped"
    query = "editor.html"
    window = "1400,1000"

    def setUp(self):
        super().setUp()
        self.downloads = self.work / "downloads"
        self.downloads.mkdir()
        self.page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                         {"behavior": "allow", "downloadPath": str(self.downloads)})

    # --- The maker's hands -----------------------------------------------------

    def keys(self, *keys):
        actions = ActionChains(self.page.driver)
        for key in keys:
            actions.send_keys(key)
        actions.perform()

    def chord(self, modifiers, key):
        actions = ActionChains(self.page.driver)
        for modifier in modifiers:
            actions.key_down(modifier)
        actions.send_keys(key)
        for modifier in reversed(modifiers):
            actions.key_up(modifier)
        actions.perform()

    def script(self, text):
        return self.page.driver.execute_script(text)

    def text_of(self, element_id):
        return self.script(f"return document.getElementById('{element_id}').textContent")

    def where(self):
        where = self.script("return window.kingsgateEditor && window.kingsgateEditor.where()")
        return (where["area"], tuple(where["cursor"])) if where else None

    def lines(self):
        return self.script("return window.kingsgateEditor.answer().items.map((i) => i.line)")

    def files(self):
        return {path: base64.b64decode(text) for path, text in self.script(FILES_SCRIPT).items()}

    def checked_clean(self):
        return self.text_of("summary").startswith("the world: 0 errors")

    def download(self, name):
        path = self.downloads / name
        return eventually(lambda: path.is_file() and path.stat().st_size > 0 and path,
                          f"the download {name}")

    def game_glyphs(self):
        return {(x, y): text for x, y, text in
                self.page.driver.execute_script(harness.GLYPHS_SCRIPT) or []}



class EditorTest(EditorPage):
    def test_a_maker_edits_plays_shares_and_continues_by_keyboard(self):
        eventually(self.checked_clean, "the shipped world checked clean")
        self.assertEqual(self.where(), (7, (20, 9)), "the cursor starts on the hero's start")
        shipped = self.files()
        self.assertEqual(shipped, folder_files(SHIPPED))

        # A wall on the hero's start: the check says so, at that place.
        self.keys("＃")
        wall = ("Hero_Info/Hero_Status_Info.txt:26:1: error: the hero starts on a wall: '＃' at "
                "line 10, column 21 of area 7")
        eventually(lambda: wall in self.lines(), "the hero-on-a-wall message")
        item = self.script("return window.kingsgateEditor.answer().items[0]")
        self.assertEqual((item["area"], item["x"], item["y"]), (7, 20, 9))
        self.assertIn(wall, self.text_of("report"))
        # The picture of docs/world-editor.md: the problem marked, the reach shaded.
        self.chord([Keys.ALT], "s")
        self.page.screenshot("world-editor.png")
        self.chord([Keys.ALT], "s")
        # Choosing the message (F8, the next problem) moves the cursor there.
        self.assertEqual(self.where(), (7, (22, 9)))
        self.keys(Keys.F8)
        self.assertEqual(self.where(), (7, (20, 9)))
        self.assertIn("a problem here", self.text_of("cursor"))
        # A world with errors is not played; its first error is named.
        self.chord([Keys.CONTROL], Keys.ENTER)
        eventually(lambda: wall in self.text_of("status"), "the refusal to play")
        self.assertFalse(self.script("return window.kingsgateEditor.playing()"))
        self.chord([Keys.CONTROL], "z")
        eventually(lambda: self.checked_clean() and self.lines() == [], "the message gone")
        self.assertEqual(self.files(), shipped, "undo brought the world back byte for byte")

        # The Queen moved two columns right in area 9.
        self.chord([Keys.ALT], "9")
        self.keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
        self.assertEqual(self.where(), (9, (24, 9)))
        self.chord([Keys.ALT], "q")
        eventually(lambda: self.files()["map_info/map1.txt"].startswith(b"9 25 10"), "the Queen moved")
        # The start area's first Pawn taken away and put beside the hero's
        # way (seven stand already), and a mountain in the start area.
        self.chord([Keys.ALT], "7")
        self.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, *[Keys.ARROW_RIGHT] * 10)
        self.assertEqual(self.where(), (7, (44, 11)))
        self.chord([Keys.ALT], "x")
        eventually(lambda: b"Pawn   7 45 12" not in self.files()["map_info/enemies1.txt"],
                   "the Pawn taken away")
        self.keys(Keys.ARROW_UP, Keys.ARROW_UP, *[Keys.ARROW_LEFT] * 9)
        self.chord([Keys.ALT], "p")
        eventually(lambda: self.files()["map_info/enemies1.txt"].endswith(b"Pawn 7 27 10\r\n"),
                   "the Pawn placed")
        # A herb's place beside it, written as the adventure reads it.
        self.keys(Keys.ARROW_RIGHT)
        self.chord([Keys.ALT], "e")
        eventually(lambda: self.files()["map_info/enemies1.txt"].endswith(
            b"Pawn 7 27 10\r\nHerb 7 29 10\r\n"), "the herb's place made")
        self.keys(Keys.ARROW_LEFT)
        self.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.HOME, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, "山")
        eventually(lambda: self.files()["map_form/map1/7.txt"].split(b"\r\n")[11][4:6] ==
                   "山".encode("cp932"), "the mountain placed")
        try:
            eventually(self.checked_clean, "the edited world checked clean")
        except AssertionError:
            self.fail(f"the edited world does not check clean: {self.lines()}")
        before = self.where()

        # Played at once in the same page: the hero and the mountain are there.
        self.chord([Keys.CONTROL], Keys.ENTER)
        eventually(lambda: self.script("return window.kingsgateEditor.playing()"), "the game shown")
        self.page.driver.switch_to.frame(self.page.driver.find_element("id", "game"))
        eventually(lambda: self.game_glyphs().get((20, 9)) == "●", "the hero on the game's screen")
        self.assertEqual(self.game_glyphs().get((4, 11)), "山", "the edited area is played")
        self.keys(Keys.F2)
        self.page.driver.switch_to.default_content()
        eventually(lambda: not self.script("return window.kingsgateEditor.playing()"), "the editor back")
        self.assertEqual(self.where(), before, "back where the maker was")

        # The link, the saved folder and the saved sources.
        self.chord([Keys.ALT], "l")
        link = eventually(lambda: self.script("return document.getElementById('link').value"), "the link")
        self.assertTrue(link.startswith(self.server.url + "index.html#world="), link)
        edited = self.files()
        self.chord([Keys.CONTROL], "s")
        with zipfile.ZipFile(self.download("the-shipped-world.zip")) as saved:
            saved.extractall(self.work / "saved")
        saved_world = self.work / "saved" / "the-shipped-world"
        self.assertEqual(folder_files(saved_world), edited)
        self.chord([Keys.CONTROL, Keys.SHIFT], "s")
        with zipfile.ZipFile(self.download("the-shipped-world-sources.zip")) as sources:
            sources.extractall(self.work / "sources")
        tool = world_tool()
        built = self.work / "built"
        subprocess.run([tool, "build", str(self.work / "sources" / "the-shipped-world-sources"),
                        str(built)], check=True, capture_output=True)
        self.assertEqual(folder_files(built), edited, "the sources build the same world")
        opened = self.work / "opened"
        subprocess.run([tool, "open", link, str(opened)], check=True, capture_output=True)
        self.assertEqual(folder_files(opened), edited, "the link opens as the same folder")

        # Another page plays the link: the POSIX game's first screen on the saved folder.
        posix = harness.PosixGame(self.work, str(saved_world), 61, 21)
        self.addCleanup(posix.close)
        self.page.driver.get("about:blank")
        self.page.driver.get(link)
        want = posix.settled()
        eventually(lambda: self.page.glyphs() == want, "the POSIX game's first screen on the page")
        self.assertIn("from its link", self.text_of("world-title"))

        # The adventure on the link: a battle won is saved, and continued after a reload.
        self.page.driver.get(link + "&mode=adventure")
        self.page.new_game()
        self.page.wait_for_text("カイト  Lv 1")
        hero_row = lambda: next(row.rstrip() for row in self.page.rows() if "カイト" in row)  # noqa: E731
        fresh = hero_row()
        for _ in range(12):
            self.page.press(Keys.ARROW_RIGHT)
            try:
                eventually(lambda: "appears!" in self.page.text(), "a battle", deadline=1)
                break
            except AssertionError:
                continue
        self.page.wait_for_text("appears!")
        for _ in range(40):
            if "Saved." in self.page.text():
                break
            self.page.press(Keys.ENTER)
        self.page.wait_for_text("Saved.")
        self.page.wait_for_text("Arrows: walk")
        place = self.page.hero()
        won = hero_row()
        self.assertNotEqual(won, fresh, "the battle left the hero as he started")
        self.page.driver.refresh()
        self.page.wait_for_text("> Continue")
        self.page.press(Keys.ENTER)
        eventually(lambda: self.page.hero() == place and hero_row() == won,
                   f"the hero back at {place} as he was: {won}")
        # The shipped world's adventure keeps its saves apart from this world's.
        self.page.driver.get(self.server.url + "index.html?mode=adventure")
        self.page.wait_for_text("> New game")
        self.assertNotIn("Continue", self.page.text())
        self.page.new_game()
        self.page.wait_for_text("カイト  Lv 1")


class EditorHandsTest(EditorPage):
    """The editor by mouse, touch and forms, opening what a maker has."""

    def area_box(self):
        return self.script("const r = document.getElementById('area').getBoundingClientRect();"
                           "return [r.left, r.top, r.width, r.height]")

    def cell_point(self, x, y):
        left, top, width, height = self.area_box()
        return left + (x + 0.5) * width / 60, top + (y + 0.5) * height / 20

    def test_paint_by_mouse_and_touch_edit_records_open_sources_and_restore_work(self):
        driver = self.page.driver
        eventually(self.checked_clean, "the shipped world checked clean")
        shipped = self.files()
        tree = "木".encode("cp932")
        # The palette's tree, dragged along line 10 of the start area by mouse.
        driver.find_element("css selector", "#palette button[title^='木']").click()
        canvas = driver.find_element("id", "area")
        left, top, width, height = self.area_box()
        cell = lambda x, y: (int((x + 0.5) * width / 60 - width / 2),  # noqa: E731
                             int((y + 0.5) * height / 20 - height / 2))
        ActionChains(driver).move_to_element_with_offset(canvas, *cell(30, 9)).click_and_hold() \
            .move_to_element_with_offset(canvas, *cell(34, 9)) \
            .move_to_element_with_offset(canvas, *cell(36, 9)).release().perform()
        line = lambda: self.files()["map_form/map1/7.txt"].split(b"\r\n")[9]  # noqa: E731
        eventually(lambda: line()[30:38] == tree * 4, "the trees painted")
        # One drag, one step of undo.
        self.chord([Keys.CONTROL], "z")
        eventually(lambda: self.files() == shipped, "the drag taken back whole")
        # A touch on the area paints as a click does.
        x, y = self.cell_point(40, 9)
        for kind in ("touchStart", "touchEnd"):
            driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": kind, "touchPoints": [] if kind == "touchEnd" else [{"x": x, "y": y}]})
        eventually(lambda: line()[40:42] == tree, "the tree placed by touch")

        # The forms: the hero's first stat past its field's range gets the
        # tool's warning, its range shown beside it.
        hero = driver.find_element("css selector", "#records details[data-path='Hero_Info/Hero_Status_Info.txt']")
        hero.find_element("tag name", "summary").click()
        stat = hero.find_element("css selector", "input[data-field='Hero_Info/Hero_Status_Info.txt#1']")
        self.assertIn("0 to 65535", stat.find_element("xpath", "..").text)
        stat.clear()
        stat.send_keys("70000", Keys.TAB)
        eventually(lambda: any("`stats[0]` is 70000, outside what its field holds (0 to 65535)" in line
                               for line in self.lines()), "the range warning")
        self.assertIn(b"70000", self.files()["Hero_Info/Hero_Status_Info.txt"])
        # Choosing the warning takes the focus to its field.
        driver.find_element("css selector", "#report .problem").click()
        self.assertEqual(driver.switch_to.active_element.get_attribute("data-field"),
                         "Hero_Info/Hero_Status_Info.txt#1")

        # The world's UTF-8 sources, packed as a .zip, open as the world they build.
        sources = self.work / "sources.zip"
        with zipfile.ZipFile(sources, "w") as archive:
            for path in sorted((ROOT / "tools" / "world-source").rglob("*.txt")):
                archive.write(path, "my-world/" + path.relative_to(ROOT / "tools" / "world-source").as_posix())
        driver.find_element("id", "open-file").send_keys(str(sources))
        eventually(lambda: self.files() == shipped, "the sources built into the shipped world")
        self.assertIn("«sources»", self.text_of("world-name"))

        # Work in progress outlives a reload and is offered back.
        kept = lambda: self.script("return localStorage.getItem('kingsgate-editor-work')")  # noqa: E731
        before = kept()
        self.keys("水")
        edited = eventually(lambda: self.files() != shipped and self.files(), "an edit")
        eventually(lambda: kept() != before, "the work kept")
        driver.refresh()
        eventually(lambda: self.script("return !document.getElementById('restore').hidden"),
                   "the kept work offered")
        self.assertEqual(self.files(), shipped, "the page opened on the shipped world")
        driver.find_element("id", "restore-yes").click()
        eventually(lambda: self.files() == edited, "the kept work back")
        # The battles in numbers, on request, as kingsgate-world balance prints them.
        driver.find_element("id", "balance").click()
        eventually(lambda: "Pawn" in self.text_of("balance-out"), "the battles in numbers")

class WorldLinkTest(harness.BrowserTest):
    world = "shipped"
    query = "index.html"

    def test_hostile_links_each_get_their_sentence_on_a_responsive_page(self):
        driver = self.page.driver
        for name, fragment, sentence in HOSTILE_LINKS:
            with self.subTest(name):
                driver.get("about:blank")
                driver.get(f"{self.server.url}index.html#{fragment}")
                eventually(lambda: sentence in self.page.notes(), f"'{sentence}' ({name})")
                self.assertEqual(driver.execute_script(
                    "return document.getElementById('world-title').textContent"),
                    "No world: its link cannot be played")
                # The page answers at once: an animation frame comes.
                self.assertTrue(driver.execute_async_script(
                    "const done = arguments[0]; requestAnimationFrame(() => done(true));"))
                self.assertEqual(driver.execute_script("return document.querySelectorAll('img').length"), 0)

    def test_a_world_from_a_link_lives_in_its_own_folder_and_its_name_is_text(self):
        driver = self.page.driver
        tar = shipped_tar(("map_form/map1/extra.txt", b"not read by the game"))
        fragment = link_of(tar) + "&name=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E"
        driver.get(f"{self.server.url}index.html#{fragment}")
        eventually(lambda: self.page.hero(), "the game playing the link's world")
        title = driver.execute_script("return document.getElementById('world-title').textContent")
        self.assertTrue(title.startswith("Playing «<img src=x onerror=alert(1)>» from its link"), title)
        self.assertEqual(driver.execute_script("return document.querySelectorAll('img').length"), 0)
        written = driver.execute_script("return window.kingsgate.files()")
        folder = driver.execute_script("return window.kingsgate.world")
        self.assertTrue(folder.startswith("/worlds/"), folder)
        self.assertEqual(len(written), 24)
        for path in written:
            self.assertTrue(path.startswith(folder + "/"), path)


# The archive reader and the link decoder run in the page over every cut and
# many bit flips of the shipped world's link: each either reads a world
# within the rules (the same world for a cut at its very end) or is refused
# with a sentence, never anything else.
CODEC_SCRIPT = """
const [link, done] = arguments;
(async () => {
  const { readWorldLink, decodeBase64Url, encodeBase64Url } = await import('./world_link.js');
  const { WorldRefused, readTar, writeTar, readZip, writeZip } = await import('./world_archive.js');
  const outcomes = { read: 0, refused: 0, other: [] };
  const judge = async (text, label) => {
    try {
      const world = await readWorldLink(text);
      const fine = world.files.length <= 64 && world.files.every((f) =>
        /^[A-Za-z0-9._-]+(\\/[A-Za-z0-9._-]+)*$/.test(f.path) && !f.path.split('/').includes('..') &&
        f.bytes.length <= 65536);
      if (!fine) outcomes.other.push(`${label}: a world outside the rules`);
      outcomes.read++;
    } catch (error) {
      if (!(error instanceof WorldRefused) || !error.message) outcomes.other.push(`${label}: ${error}`);
      outcomes.refused++;
    }
  };
  for (let cut = 0; cut < link.length; cut += 1) await judge(link.slice(0, cut), `cut ${cut}`);
  const packed = decodeBase64Url(link.slice(link.indexOf('=') + 1));
  for (let bit = 0; bit < packed.length * 8; bit += bit < 1024 ? 1 : 13) {
    const flipped = packed.slice();
    flipped[bit >> 3] ^= 1 << (bit & 7);
    await judge(`#world=${encodeBase64Url(flipped)}`, `bit ${bit}`);
  }
  // The archive as the page writes it reads back the same, as tar and as zip.
  const world = await readWorldLink(link);
  const again = readTar(writeTar(world.files));
  const zipped = await readZip(writeZip(world.files));
  const same = (a, b) => a.length === b.length && a.every((f, i) => f.path === b[i].path &&
    f.bytes.length === b[i].bytes.length && f.bytes.every((x, k) => x === b[i].bytes[k]));
  outcomes.roundTrip = same(again, world.files) && same(zipped, world.files);
  // Every cut of a zip is refused.
  const zip = writeZip(world.files);
  for (let cut = 0; cut < zip.length; cut += 97) {
    try {
      await readZip(zip.slice(0, cut));
      outcomes.other.push(`zip cut ${cut} read`);
    } catch (error) {
      if (!(error instanceof WorldRefused)) outcomes.other.push(`zip cut ${cut}: ${error}`);
    }
  }
  done(outcomes);
})().catch((error) => done({ other: [String(error)] }));
"""


class WorldCodecTest(harness.BrowserTest):
    world = "shipped"
    query = "test.html"

    def test_cut_and_flipped_links_are_refused_or_stay_within_the_rules(self):
        link = subprocess.run([world_tool(), "link", str(SHIPPED)], check=True, capture_output=True,
                              text=True).stdout.strip()
        self.page.driver.set_script_timeout(120)
        outcomes = self.page.driver.execute_async_script(CODEC_SCRIPT, link)
        self.assertEqual(outcomes["other"], [])
        self.assertTrue(outcomes["roundTrip"])
        self.assertGreater(outcomes["refused"], len(link))

    def test_hostile_zips_are_refused(self):
        def zipped(name, data, mode=0o100644):
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, "w") as archive:
                info = zipfile.ZipInfo(name)
                info.create_system = 3
                info.external_attr = mode << 16
                archive.writestr(info, data)
            return list(buffer.getvalue())
        rows = [
            ("climbing", zipped("../../evil.txt", b"x"),
             "the archive names a file outside the world's folder (a path through ..)"),
            ("symbolic link", zipped("map_form/map1/1.txt", b"/etc/passwd", 0o120777),
             "the archive holds a link, which a world never has"),
            ("device", zipped("map_form/dev", b"", 0o020644), "the archive holds a device, which a world never has"),
            ("bomb", zipped("map_form/big.txt", b"\0" * 70000),
             "the archive holds a file of 70000 bytes; no world file is larger than 64 KiB"),
        ]
        script = """
        const [rows, done] = arguments;
        import('./world_archive.js').then(async ({ readZip }) => {
          const out = [];
          for (const [name, bytes] of rows) {
            try { await readZip(Uint8Array.from(bytes)); out.push([name, 'read']); }
            catch (error) { out.push([name, error.message]); }
          }
          done(out);
        });"""
        results = dict(self.page.driver.execute_async_script(script, [[n, b] for n, b, _ in rows]))
        for name, _, sentence in rows:
            with self.subTest(name):
                self.assertEqual(results[name], sentence)


    def test_a_folder_given_keeps_only_the_worlds_files(self):
        # As a folder chooser or a drop gives a folder: its files by path,
        # the world's among a version control's and the maker's notes.
        files = {f"My World/{p.relative_to(SHIPPED).as_posix()}": base64.b64encode(p.read_bytes()).decode()
                 for p in sorted(SHIPPED.rglob("*")) if p.is_file()}
        files["My World/.git/config"] = base64.b64encode(b"[core]").decode()
        files["My World/notes (draft).txt"] = base64.b64encode(b"ideas").decode()
        files["My World/map_form/map1/../../../escape.txt"] = base64.b64encode(b"x").decode()
        script = """
        const [files, done] = arguments;
        import('./world_choice.js').then(async ({ filesOfGiven }) => {
          const entries = Object.entries(files).map(([path, text]) => ({
            path, file: new File([Uint8Array.from(atob(text), (c) => c.charCodeAt(0))], path) }));
          const world = await filesOfGiven(entries);
          done(world.map((f) => f.path));
        }).catch((error) => done(String(error)));"""
        paths = self.page.driver.execute_async_script(script, files)
        self.assertEqual(paths, sorted(p.relative_to(SHIPPED).as_posix()
                                       for p in SHIPPED.rglob("*") if p.is_file()))


class GamePageTest(harness.BrowserTest):
    def test_the_games_page_loads_nothing_of_the_editors(self):
        self.page.wait_for_text("AREA7")
        names = self.page.driver.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name.split('/').pop())")
        self.assertTrue(any(name == "kingsgate.wasm" for name in names), names)
        self.assertEqual(sorted(set(names) & EDITOR_FILES), [])
        link = self.page.driver.find_element("id", "editor")
        self.assertEqual(link.get_attribute("href"), self.server.url + "editor.html")

    def test_a_chosen_zip_and_a_dropped_tar_are_played_and_named(self):
        driver = self.page.driver
        self.page.wait_for_text("AREA7")
        self.assertEqual(self.page.driver.execute_script(
            "return document.getElementById('world-title').textContent"),
            "Playing the world shipped with the game")
        chosen = self.work / "castle.zip"
        with zipfile.ZipFile(chosen, "w") as archive:
            for path in sorted(SHIPPED.rglob("*")):
                if path.is_file():
                    archive.write(path, "castle/" + path.relative_to(SHIPPED).as_posix())
        driver.find_element("id", "open-world").send_keys(str(chosen))
        title = lambda: driver.execute_script(  # noqa: E731
            "return document.getElementById('world-title').textContent")
        eventually(lambda: title().startswith("Playing «castle» from its link"), "the chosen world")
        eventually(lambda: self.page.hero() == (20, 9), "the hero of the chosen world")
        # A file dropped on the page, as a person's drag gives it.
        driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], 'dropped.tar'));
            document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
        """, base64.b64encode(shipped_tar()).decode())
        eventually(lambda: title().startswith("Playing «dropped» from its link"), "the dropped world")
        eventually(lambda: self.page.hero() == (20, 9), "the hero of the dropped world")
