"""What the browser tests and tools/measure-web share: a static server of a
site on a free local port, headless Chromium with nothing reaching outside
this machine, and reading the page's terminal."""
import functools
import http.server
import os
import shutil
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

# Generous, as in the end-to-end tests: a loaded machine can be slow to draw.
DEADLINE_SECONDS = float(os.environ.get("KINGSGATE_E2E_DEADLINE", "30"))
# Chromium without anything that reaches outside this machine.
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync"]


def start_chromium(profile, window="1000,800", language="en-US"):
    """Headless Chromium with a profile of its own in the folder `profile`,
    whose pages are told the user reads `language`."""
    options = webdriver.ChromeOptions()
    for flag in CHROMIUM_FLAGS:
        options.add_argument(flag)
    options.add_argument(f"--lang={language}")
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    options.add_argument(f"--window-size={window}")
    options.add_argument(f"--user-data-dir={profile}")
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    driver.set_script_timeout(DEADLINE_SECONDS)
    return driver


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
    def log_message(self, *args):
        pass


class Server:
    """A static server of one folder on a free local port, in a thread."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=str(folder))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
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


def terminal_rows(driver):
    return driver.execute_script(ROWS_SCRIPT)
