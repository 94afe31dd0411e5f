# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

"""The game in real terminal emulators: each emulator runs on an X server of
its own (Xvfb), the game inside it is played with keys typed through the X
server (xdotool), and after every area transition the emulator's window is
photographed. Once the game has ended, the same emulator draws, in the same
window, the screen that tmux makes of the very bytes the game had written up
to that moment; the two photographs must be the same pixel for pixel. The
plain game and the adventure are played on the shipped world (the adventure
without its lesser enemies, so nothing but the keys moves the hero), crossing
right, left, up and down. The emulator must also log no complaint about what
the game left it at the end; what it logs before is reported.

tmux is the reference with two allowances: each REP is spelled out before
tmux reads it (tmux 3.3 repeats only ASCII), and the cells tmux's text leaves
out at the end of a row are taken as the game's black.

Usage: emulator_screens.py [--game PATH] [--keep FOLDER] [--jobs N]
                           [--mode plain|adventure] [NAME...]
  NAME    an emulator of the list below (all when none is named)
  --keep  the photographs of every run, and the game's bytes, go there
Exits 0 when every screen of every emulator matched.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
COLUMNS, ROWS = 80, 25
FONT = "Noto Sans Mono CJK JP"
DEADLINE = float(os.environ.get("KINGSGATE_EMULATOR_DEADLINE", "40"))

# Log lines in which an emulator complains about what it was sent.
COMPLAINT = re.compile(
    r"unknown|unhandled|unsupported|unimplemented|not in pending mode|erresc", re.IGNORECASE)


# ---------------------------------------------------------------------------
# The emulators
# ---------------------------------------------------------------------------

def xterm(title, command, folder, term="xterm-256color"):
    return ["xterm", "-tn", term, "-fa", FONT, "-fs", "12", "-geometry",
            "%dx%d" % (COLUMNS, ROWS), "-T", title, "-xrm", "XTerm*cjkWidth: false",
            "-e"] + command


def urxvt(title, command, folder):
    return ["urxvt", "+sb", "-tn", "rxvt-unicode-256color", "-fn", "xft:%s:pixelsize=16" % FONT,
            "-geometry", "%dx%d" % (COLUMNS, ROWS), "-title", title, "-e"] + command


def st(title, command, folder):
    return ["st", "-f", "%s:pixelsize=16" % FONT, "-g", "%dx%d" % (COLUMNS, ROWS),
            "-t", title, "-e"] + command


def alacritty(title, command, folder):
    config = os.path.join(folder, "alacritty.yml")
    with open(config, "w") as f:
        f.write("window:\n  dimensions:\n    columns: %d\n    lines: %d\n"
                "font:\n  normal:\n    family: %s\n  size: 12\n" % (COLUMNS, ROWS, FONT))
    return ["alacritty", "--config-file", config, "--title", title, "-e"] + command


def kitty(title, command, folder):
    return ["kitty", "--config", "NONE", "-o", "font_family=%s" % FONT, "-o", "font_size=12",
            "-o", "initial_window_width=%dc" % COLUMNS, "-o",
            "initial_window_height=%dc" % ROWS, "-o", "remember_window_size=no",
            "-o", "placement_strategy=top-left", "-o", "window_padding_width=0",
            "--title", title] + command


def screen_in_xterm(title, command, folder):
    config = os.path.join(folder, "screenrc")
    with open(config, "w") as f:
        f.write("startup_message off\n")
    return xterm(title, ["screen", "-c", config, "-T", "screen-256color"] + command, folder)


def tmux_in_xterm(title, command, folder):
    config = os.path.join(folder, "tmux.conf")
    with open(config, "w") as f:
        f.write("set -g status off\nset -g default-terminal tmux-256color\n"
                "set -g escape-time 10\n")
    return xterm(title, ["tmux", "-S", os.path.join(folder, "tmux-inner"), "-f", config,
                         "new-session"] + command, folder)


EMULATORS = {
    "xterm": xterm,
    "rxvt-unicode": urxvt,
    "st": st,
    "alacritty": alacritty,
    "kitty": kitty,
    "screen": screen_in_xterm,
    "tmux": tmux_in_xterm,
}


# ---------------------------------------------------------------------------
# Screens as tmux makes them of the game's bytes
# ---------------------------------------------------------------------------

def width(glyph):
    return 2 if unicodedata.east_asian_width(glyph) in "WF" else 1


def parse_capture(text):
    """Rows of cells (glyph, foreground, background) from capture-pane -e; the
    right half of a wide glyph is None."""
    rows, fg, bg = [], "39", "49"
    for line in text.split("\n")[:ROWS]:
        cells = []
        for part in re.split(r"(\x1b\[[0-9;:]*m)", line):
            if part.startswith("\x1b["):
                numbers = [int(p or 0) for p in (part[2:-1] or "0").split(";")]
                for n in numbers:
                    if n == 0:
                        fg, bg = "39", "49"
                    elif 30 <= n <= 37 or 90 <= n <= 97 or n == 39:
                        fg = str(n)
                    elif 40 <= n <= 47 or 100 <= n <= 107 or n == 49:
                        bg = str(n)
                continue
            for glyph in part:
                cells.append((glyph, fg, bg))
                if width(glyph) == 2:
                    cells.append(None)
        # tmux leaves out the cells erased at the end of a row; the game
        # clears its screen black, and erases in black on these screens.
        while len(cells) < COLUMNS:
            cells.append((" ", "37", "40"))
        rows.append(cells[:COLUMNS])
    while len(rows) < ROWS:
        rows.append([(" ", "37", "40")] * COLUMNS)
    return rows


def spell_out_repeats(data):
    """`data` with each REP (CSI n b) replaced by the n copies of the character
    just before it that it stands for: tmux 3.3 repeats only ASCII, while the
    game repeats wide glyphs on terminals that repeat any character."""
    out, last, i = bytearray(), b"", 0
    while i < len(data):
        b = data[i]
        if b == 0x1B and data[i + 1:i + 2] == b"[":
            j = i + 2
            while j < len(data) and not 0x40 <= data[j] <= 0x7E:
                j += 1
            if data[j:j + 1] == b"b" and last:
                out += last * int(data[i + 2:j] or b"1")
            else:
                out += data[i:j + 1]
            last, i = b"", j + 1
        elif b < 0x20 or b == 0x7F:
            out.append(b)
            last, i = b"", i + 1
        else:
            length = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
            last = data[i:i + length]
            out += last
            i += length
    return bytes(out)


class Replayer:
    """A tmux server of its own that shows what a stretch of bytes draws."""

    def __init__(self, folder):
        self.folder = folder
        self.socket = os.path.join(folder, "tmux-replay")
        self.config = os.path.join(folder, "tmux-replay.conf")
        with open(self.config, "w") as f:
            f.write("set -g status off\n")
        self.count = 0

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.socket, "-f", self.config] + list(args),
                              capture_output=True, text=True, check=check).stdout

    def screen(self, data):
        """The cells tmux shows once it has read `data` on an 80 x 25 pane."""
        self.count += 1
        path = os.path.join(self.folder, "replay-%d" % self.count)
        with open(path, "wb") as f:
            f.write(spell_out_repeats(data))
        session = "r%d" % self.count
        # The title is set after the bytes, so once it shows tmux has read them all.
        self.tmux("new-session", "-d", "-s", session, "-x", str(COLUMNS), "-y", str(ROWS),
                  "stty raw -echo; cat '%s'; printf '\\033]2;replayed\\033\\\\'; exec sleep 600"
                  % path)
        end = time.time() + DEADLINE
        while self.tmux("display", "-p", "-t", session, "#{pane_title}").strip() != "replayed":
            if time.time() > end:
                raise RuntimeError("tmux did not replay the bytes")
            time.sleep(0.05)
        text = self.tmux("capture-pane", "-p", "-e", "-t", session)
        self.tmux("kill-session", "-t", session)
        os.unlink(path)
        return parse_capture(text)

    def close(self):
        self.tmux("kill-server", check=False)


def text_of(cells):
    return ["".join(c[0] for c in row if c is not None) for row in cells]


def hero_at(cells):
    for y, row in enumerate(cells):
        for x, cell in enumerate(row):
            if cell is not None and cell[0] == "\u25cf":
                return x, y
    return None


def picture_bytes(cells):
    """Bytes that draw `cells` on a cleared screen the way the game draws a
    screen from nothing: row by row, each glyph in its colours, and a glyph of
    ambiguous width over two blanks it is then written on."""
    out = ["\x1b[?25l\x1b[?7l\x1b[0;37;40m\x1b[2J"]
    colours = None
    for y, row in enumerate(cells):
        out.append("\x1b[%d;1H" % (y + 1))
        x = 0
        while x < COLUMNS:
            glyph, fg, bg = row[x]
            if (fg, bg) != colours:
                out.append("\x1b[0;%s;%sm" % (fg, bg))
                colours = (fg, bg)
            if width(glyph) == 2:
                out.append(glyph)
                x += 2
            elif (unicodedata.east_asian_width(glyph) == "A" and x + 1 < COLUMNS and
                  row[x + 1] == (" ", fg, bg)):
                out.append("  \x1b[%d;%dH%s\x1b[%d;%dH" % (y + 1, x + 1, glyph, y + 1, x + 3))
                x += 2
            else:
                out.append(glyph)
                x += 1
    return "".join(out).encode()


# ---------------------------------------------------------------------------
# The X server, the window, keys and photographs
# ---------------------------------------------------------------------------

class Display:
    def __init__(self, folder):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(folder, "xvfb.log"), "w"))
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


def run(env, *args):
    try:
        return subprocess.run(list(args), env=env, capture_output=True, text=True,
                              timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        raise RuntimeError("%s did not finish" % " ".join(args[:2]))


def find_window(env, title):
    end = time.time() + DEADLINE
    while time.time() < end:
        found = run(env, "xdotool", "search", "--onlyvisible", "--name",
                    "^%s$" % title).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.2)
    raise RuntimeError("the emulator's window never appeared")


def photograph(env, window):
    """The window's pixels: its width, height and RGB bytes."""
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=env,
                          capture_output=True, check=True).stdout
    fields, position = [], 0
    while len(fields) < 4:  # magic, width, height, largest value
        while data[position:position + 1].isspace():
            position += 1
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    return int(fields[1]), int(fields[2]), data[position + 1:]


def steady_photograph(env, window):
    """A photograph once two taken a little apart agree: the emulator has
    drawn everything."""
    last = photograph(env, window)
    end = time.time() + DEADLINE
    while time.time() < end:
        time.sleep(0.4)
        now = photograph(env, window)
        if now == last:
            return now
        last = now
    raise RuntimeError("the window never stood still")


def differing_cells(a, b):
    """The cells (column, row) whose pixels differ between two photographs."""
    (w, h, pa), (w2, h2, pb) = a, b
    if (w, h) != (w2, h2):
        return ["the window's size changed"]
    cells = set()
    for y in range(h):
        row = slice(y * w * 3, (y + 1) * w * 3)
        if pa[row] == pb[row]:
            continue
        for x in range(w):
            if pa[(y * w + x) * 3:(y * w + x) * 3 + 3] != pb[(y * w + x) * 3:(y * w + x) * 3 + 3]:
                cells.add((x * COLUMNS // w, y * ROWS // h))
    return sorted(cells)


def save_ppm(path, shot):
    w, h, pixels = shot
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + pixels)


# ---------------------------------------------------------------------------
# Playing
# ---------------------------------------------------------------------------

# How row 14 of each area on the way starts, a row the hero never walks.
AREA_ROWS = {7: "＃        ＃    ＃", 8: "木木木      ", 4: "＃木    木木"}

# The way through the shipped world: keys, how often, then the area and the
# hero's place they lead to, and the name of the transition that ends there.
ROUTE = [
    (None, 0, 7, (20, 9), None),
    ("Right", 20, 8, (0, 9), "right"),
    ("Left", 1, 7, (57, 9), "left"),
    ("Left", 21, 7, (15, 9), None),
    ("Up", 3, 7, (15, 6), None),
    ("Right", 1, 7, (17, 6), None),
    ("Up", 3, 7, (17, 3), None),
    ("Left", 2, 7, (13, 3), None),
    ("Up", 3, 7, (13, 0), None),
    ("Up", 1, 4, (13, 19), "up"),
    ("Down", 1, 7, (13, 0), "down"),
]

MODES = {"plain": [], "adventure": ["--adventure"]}


class Failure(Exception):
    pass


class Run:
    """One emulator, one mode: the game played along the route."""

    def __init__(self, emulator, mode, game, keep):
        self.emulator, self.mode, self.game, self.keep = emulator, mode, game, keep
        self.name = "%s-%s" % (emulator, mode)
        self.folder = tempfile.mkdtemp(prefix="kingsgate-emulator-%s-" % self.name)
        self.results = []  # (transition, "ok" or what differs)
        self.notes = []  # what fails the run beside the screens
        self.remarks = []  # what is reported only

    def wait(self, condition, what):
        end = time.time() + DEADLINE
        while time.time() < end:
            if condition():
                return
            time.sleep(0.1)
        raise Failure(what)

    def output(self):
        try:
            with open(os.path.join(self.control, "output"), "rb") as f:
                return f.read()
        except FileNotFoundError:  # not started yet
            return b""

    def settled_output(self):
        """The game's bytes once it has written nothing for half a second."""
        data = self.output()
        end = time.time() + DEADLINE
        while time.time() < end:
            time.sleep(0.5)
            now = self.output()
            if now == data:
                return data
            data = now
        raise Failure("the game never stood still")

    def reach(self, area, hero):
        """Waits until the game shows `area` with the hero at `hero`; answers
        the bytes written so far."""
        end = time.time() + DEADLINE
        while True:
            data = self.settled_output()
            cells = self.replayer.screen(data)
            rows = text_of(cells)
            if rows[14].startswith(AREA_ROWS[area]) and hero_at(cells) == hero:
                return data
            if time.time() > end and not data:
                with open(self.log_path, errors="replace") as f:
                    raise Failure("the game never started; the emulator says: " + f.read()[-400:])
            if time.time() > end:
                raise Failure("expected area %d with the hero at %s; tmux shows the hero at %s,"
                              " row 14 %r" % (area, hero, hero_at(cells), rows[14]))

    def keys(self, *names):
        # Keys go to the window that has the focus: given to ours each time, as
        # a window mapped late may not have taken it.
        run(self.env, "xdotool", "windowfocus", "--sync", self.window)
        result = run(self.env, "xdotool", "key", "--delay", "80", *names)
        if result.returncode != 0:
            raise Failure("xdotool: " + result.stderr.strip())

    def play(self):
        world = os.path.join(self.folder, "world")
        shutil.copytree(os.path.join(SOURCE, "data"), world)
        if self.mode == "adventure":
            # No lesser enemies: only the keys move anything.
            with open(os.path.join(world, "map_info", "enemies1.txt"), "w") as f:
                f.write("# none\n")
        self.control = os.path.join(self.folder, "control")
        os.mkdir(self.control)
        self.display = Display(self.folder)
        self.replayer = Replayer(self.folder)
        home = os.path.join(self.folder, "home")
        os.mkdir(home)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
            "DISPLAY": self.display.name, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
            "LIBGL_ALWAYS_SOFTWARE": "1", "SCREENDIR": os.path.join(self.folder, "screens"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_RUNTIME_DIR": self.folder,
        }
        os.mkdir(self.env["SCREENDIR"], 0o700)
        title = "kingsgate-%s-%d" % (self.name, os.getpid())
        command = [sys.executable, os.path.join(HERE, "inside_terminal.py"), self.control,
                   self.game] + MODES[self.mode] + [world]
        self.log_path = os.path.join(self.folder, "emulator.log")
        self.process = subprocess.Popen(
            EMULATORS[self.emulator](title, command, self.folder), env=self.env,
            cwd=self.folder, stdin=subprocess.DEVNULL, stdout=open(self.log_path, "w"),
            stderr=subprocess.STDOUT, start_new_session=True)
        self.window = find_window(self.env, title)
        run(self.env, "xdotool", "mousemove", "1399", "899")
        shots = []
        for key, count, area, hero, transition in ROUTE:
            if key is not None:
                self.keys(*([key] * count))
            data = self.reach(area, hero)
            if transition is not None:
                shot = steady_photograph(self.env, self.window)
                if self.output() != data:
                    raise Failure("the game wrote while %s was photographed" % transition)
                shots.append((transition, len(data), shot))
        with open(self.log_path, "rb") as f:
            log_before_exit = len(f.read())
        self.keys("ctrl+c")
        self.wait(lambda: os.path.exists(os.path.join(self.control, "status")),
                  "the game did not end on Ctrl-C")
        for number, (transition, length, shot) in enumerate(shots):
            cells = self.replayer.screen(self.output()[:length])
            picture = os.path.join(self.control, "picture-%d" % number)
            with open(picture + ".tmp", "wb") as f:
                f.write(picture_bytes(cells))
            os.rename(picture + ".tmp", picture)
            self.wait(lambda: os.path.exists(os.path.join(self.control, "drawn-%d" % number)),
                      "the expected screen was not drawn")
            expected = steady_photograph(self.env, self.window)
            cells_differing = differing_cells(shot, expected)
            if self.keep:
                save_ppm(os.path.join(self.keep, "%s-%s.ppm" % (self.name, transition)), shot)
                save_ppm(os.path.join(self.keep, "%s-%s-expected.ppm" % (self.name, transition)),
                         expected)
            if cells_differing:
                shown = ", ".join("%s,%s" % c if isinstance(c, tuple) else c
                                  for c in cells_differing[:12])
                self.results.append((transition, "differs at about cell %s%s" % (
                    shown, " ..." if len(cells_differing) > 12 else "")))
            else:
                self.results.append((transition, "ok"))
        open(os.path.join(self.control, "done"), "w").close()
        try:
            self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            pass
        with open(os.path.join(self.control, "status")) as f:
            status = f.read().strip()
        if status not in ("0", "130", "-2"):
            self.notes.append("the game ended with status %s" % status)
        with open(self.log_path, "rb") as f:
            log = f.read()
        # What the emulator says of the game's start is reported; a complaint
        # about what the game left it at the end fails the run.
        for part, stage in ((log[:log_before_exit], "before the exit"),
                            (log[log_before_exit:], "at the exit")):
            complaints = [line.strip() for line in part.decode(errors="replace").split("\n")
                          if COMPLAINT.search(line)]
            if complaints:
                (self.remarks if stage == "before the exit" else self.notes).append(
                    "the emulator's log %s: %s" % (stage, " | ".join(complaints[:5])))

    def close(self):
        if getattr(self, "process", None) is not None and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
        if getattr(self, "replayer", None) is not None:
            self.replayer.close()
        if getattr(self, "display", None) is not None:
            self.display.close()
        if self.keep and os.path.exists(os.path.join(self.folder, "control", "output")):
            shutil.copy(os.path.join(self.folder, "control", "output"),
                        os.path.join(self.keep, "%s.bytes" % self.name))
        shutil.rmtree(self.folder, ignore_errors=True)


def play(emulator, mode, game, keep):
    one = Run(emulator, mode, game, keep)
    try:
        one.play()
    except (Failure, RuntimeError, subprocess.CalledProcessError) as e:
        one.notes.append("FAILED: %s" % e)
    finally:
        one.close()
    return one


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(SOURCE, "build", "kingsgate"))
    parser.add_argument("--keep")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--mode", choices=sorted(MODES), action="append")
    parser.add_argument("emulators", nargs="*", choices=[[]] + sorted(EMULATORS),
                        metavar="NAME")
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    runs = [(e, m) for e in (args.emulators or list(EMULATORS)) for m in (args.mode or MODES)]
    failed = False
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for one in pool.map(lambda r: play(r[0], r[1], game, args.keep), runs):
            good = all(result == "ok" for _, result in one.results) and len(one.results) == 4 \
                and not one.notes
            failed = failed or not good
            print("%-22s %s" % (one.name, "ok" if good else "FAIL"))
            for transition, result in one.results:
                print("    %-6s %s" % (transition, result))
            for note in one.notes:
                print("    " + note)
            for remark in one.remarks:
                print("    (noted) " + remark)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
