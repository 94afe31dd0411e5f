# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

"""What the browser tests and tools/measure-web share: a static server of a
site on a free local port, the three engines Debian has with nothing
reaching outside this machine (headless Chromium; WebKitGTK's MiniBrowser
driven by WebKitWebDriver on a private Xvfb display, as it has no headless
mode; headless Firefox ESR driven over WebDriver BiDi by puppeteer-core),
each behind one small interface, and reading the page's terminal."""
import atexit
import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
# Where tools/build-web installs the npm packages of web/package-lock.json.
NODE_MODULES = ROOT / "build-emscripten" / "npm" / "node_modules"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# Generous, as in the end-to-end tests: a loaded machine can be slow to draw.
DEADLINE_SECONDS = float(os.environ.get("KINGSGATE_E2E_DEADLINE", "30"))
# Chromium without anything that reaches outside this machine.
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync"]


def start_chromium(profile, window="1000,800", language="en-US", prefs=None, flags=()):
    """Headless Chromium with a profile of its own in the folder `profile`,
    whose pages are told the user reads `language`; `prefs` and `flags` are
    more of its settings and command line."""
    options = webdriver.ChromeOptions()
    for flag in [*CHROMIUM_FLAGS, *flags]:
        options.add_argument(flag)
    options.add_argument(f"--lang={language}")
    options.add_experimental_option("prefs", {"intl.accept_languages": language, **(prefs or {})})
    options.add_argument(f"--window-size={window}")
    options.add_argument(f"--user-data-dir={profile}")
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    driver.set_script_timeout(DEADLINE_SECONDS)
    return driver


# ---------------------------------------------------------------------------
# The engines
# ---------------------------------------------------------------------------
#
# Each has get, script (a function body, `return` answering, as WebDriver's
# execute_script takes it), refresh, press (Selenium's key names or
# characters), press_with_ctrl, screenshot and quit. Chromium's keeps its
# Selenium driver as .driver, for what only its DevTools protocol gives.

class SeleniumEngine:
    def __init__(self, driver):
        self.driver = driver

    def get(self, url):
        self.driver.get(url)

    def script(self, body, *args):
        return self.driver.execute_script(body, *args)

    def refresh(self):
        self.driver.refresh()

    def press(self, keys):
        actions = ActionChains(self.driver)
        for key in keys:
            actions.send_keys(key)
        actions.perform()

    def press_with_ctrl(self, key):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key).key_up(
            Keys.CONTROL).perform()

    def screenshot(self, path):
        self.driver.save_screenshot(str(path))

    def quit(self):
        self.driver.quit()


def start_display():
    """A private Xvfb display for this process, started once: -displayfd
    picks a display number no one else uses. Answers its name."""
    if getattr(start_display, "name", None):
        return start_display.name
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    atexit.register(xvfb.terminate)
    start_display.name = f":{number}"
    return start_display.name


def start_webkit(profile, window="1000,800"):
    """WebKitGTK's MiniBrowser under WebKitWebDriver, on the private display,
    its data kept in the folder `profile`."""
    import warnings
    from selenium.webdriver.webkitgtk.options import Options
    # Debian's Selenium builds its WebKitGTK driver with arguments it calls
    # deprecated itself.
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="selenium")
    os.environ["DISPLAY"] = start_display()
    os.environ["XDG_DATA_HOME"] = str(profile)
    os.environ["XDG_CACHE_HOME"] = str(profile)
    options = Options()
    options.binary_location = MINIBROWSER
    options.add_argument("--automation")
    driver = webdriver.WebKitGTK(executable_path=shutil.which("WebKitWebDriver"), options=options)
    width, height = (int(n) for n in window.split(","))
    driver.set_window_size(width, height)
    driver.set_script_timeout(DEADLINE_SECONDS)
    return SeleniumEngine(driver)


# Selenium's names of keys as puppeteer names them.
PUPPETEER_KEYS = {Keys.ARROW_UP: "ArrowUp", Keys.ARROW_DOWN: "ArrowDown",
                  Keys.ARROW_LEFT: "ArrowLeft", Keys.ARROW_RIGHT: "ArrowRight",
                  Keys.ENTER: "Enter", Keys.TAB: "Tab", Keys.ESCAPE: "Escape"}


class FirefoxEngine:
    """Firefox ESR through tests/web/firefox_driver.mjs, one command a line."""

    def __init__(self, profile, window, language, block_storage=False):
        width, height = window.split(",")
        profile.mkdir(parents=True, exist_ok=True)
        self.process = subprocess.Popen(
            ["node", str(ROOT / "tests" / "web" / "firefox_driver.mjs"), str(NODE_MODULES),
             str(profile), width, height, language, "block-storage" if block_storage else "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            env={**os.environ, "PUPPETEER_SKIP_DOWNLOAD": "1"})

    def command(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("Firefox's driver has gone")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"Firefox: {answer['error']}")
        return answer["value"]

    def get(self, url):
        self.command(goto=url)

    def script(self, body, *args):
        return self.command(eval=body, args=list(args))

    def refresh(self):
        self.command(reload=True)

    def press(self, keys):
        self.command(keys=[PUPPETEER_KEYS.get(key, key) for key in keys])

    def press_with_ctrl(self, key):
        self.command(chord=["Control", key])

    def screenshot(self, path):
        self.command(screenshot=str(path))

    def quit(self):
        try:
            self.command(quit=True)
        except RuntimeError:
            pass  # it has gone with the browser, as asked
        self.process.wait(timeout=DEADLINE_SECONDS)
        self.process.stdin.close()
        self.process.stdout.close()


def eventually(check, what, deadline=DEADLINE_SECONDS):
    """Polls until check() gives something true and returns it; fails after the deadline."""
    end = time.monotonic() + deadline
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    delays = {}  # seconds to wait before answering, by file name

    def log_message(self, *args):
        pass

    def do_GET(self):
        time.sleep(self.delays.get(self.path.lstrip("/").split("?")[0], 0))
        super().do_GET()


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser may drop a request it no longer needs (a page left, a
        # worker's fetch replaced): nothing to report.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Server:
    """A static server of one folder on a free local port, in a thread; the
    files named in `delays` are answered that many seconds late."""

    def __init__(self, folder, delays=None):
        handler_class = type("Handler", (QuietHandler,), {"delays": dict(delays or {})})
        handler = functools.partial(handler_class, directory=str(folder))
        self.httpd = QuietServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# The rows of the page's terminal as text, blanks at their ends left out.
ROWS_SCRIPT = """
const terminal = window.kingsgate && window.kingsgate.terminal;
if (!terminal) return [];
const buffer = terminal.buffer.active;
const rows = [];
for (let y = 0; y < terminal.rows; ++y) {
  rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true));
}
return rows;
"""


def terminal_rows(engine):
    """The rows, from an engine or from a Selenium driver."""
    run = engine.script if hasattr(engine, "script") else engine.execute_script
    return run(ROWS_SCRIPT)
