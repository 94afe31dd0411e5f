// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The page's side of the browser backend (web/web_device.cpp and
// web/web_files.cpp): the terminal the game is shown on, what it sends kept
// until the game asks, the world fetched (or read from a link, by
// world_choice.js) into the game's file system and the user's folder kept in
// IndexedDB. The game calls the methods of `page`. The page's own texts and
// remembered settings are in page-texts.js.
import { Terminal } from './xterm.mjs';
import createKingsgate from './kingsgate.js';
import {
  TEXTS, pageLanguage, rememberLanguage, rememberScreenReader, screenReaderRemembered,
} from './page-texts.js';
import { WorldRefused, asSentence, readTar } from './world_archive.js';
import { offerWorldChoice, worldFromAddress } from './world_choice.js';

// Folders of the game's file system; web_files.cpp names the user's alike.
// A world from a link lives in a folder of its own (world_choice.js).
const WORLD_FOLDER = '/world';
const USER_FOLDER = '/user';
// The world the page plays: its files in one tar archive (ustar), written by
// tools/build-web and fetched while the page loads (index.html asks for it).
const WORLD_ARCHIVE = 'world.tar';

// The system's Latin monospace font for ASCII (page.css), so English text
// and its full stops are drawn as Latin text, not with a Japanese font's
// low dot ("．"); then monospace fonts with Japanese, kana and kanji exactly
// two columns wide: Windows', macOS's, then those of Linux and Android. A
// short list: every family a system lacks costs time before the first screen.
const FONT_SIZE = 18;
const LATIN_FONT = '"Kingsgate Latin"';
const FONTS = [
  LATIN_FONT, '"BIZ UDGothic"', '"MS Gothic"', '"Osaka-Mono"', '"Noto Sans Mono CJK JP"', '"IPAGothic"',
  'monospace',
].join(', ');

// The sixteen colours of the console the game was made for, which its
// colour attributes name.
const CONSOLE_COLOURS = {
  background: '#000000',
  foreground: '#c0c0c0',
  black: '#000000',
  red: '#800000',
  green: '#008000',
  yellow: '#808000',
  blue: '#000080',
  magenta: '#800080',
  cyan: '#008080',
  white: '#c0c0c0',
  brightBlack: '#808080',
  brightRed: '#ff0000',
  brightGreen: '#00ff00',
  brightYellow: '#ffff00',
  brightBlue: '#0000ff',
  brightMagenta: '#ff00ff',
  brightCyan: '#00ffff',
  brightWhite: '#ffffff',
};

// The screen each mode asks for (the game's kMinScreenColumns and
// kMinScreenRows, and the adventure's rows below the window): the terminal
// has it from the start, so the page never moves when the game sets it.
const COLUMNS = 61;
const ROWS = { plain: 21, adventure: 24 };

// index.html has set the mode and the language before the first paint.
const mode = document.documentElement.dataset.mode === 'adventure' ? 'adventure' : 'plain';
const adventure = mode === 'adventure';
const language = pageLanguage();
const texts = TEXTS[language];
const frame = document.getElementById('frame');
const screenElement = document.getElementById('terminal');
const notes = document.getElementById('notes');

document.getElementById(adventure ? 'mode-adventure' : 'mode-plain')
  .setAttribute('aria-current', 'page');

// The world a link in the address carries (null for the shipped one); the
// title line names the world playing, as text, and the modes keep it.
const linked = await worldFromAddress(location.hash);
const worldTitle = document.getElementById('world-title');
if (!linked) worldTitle.textContent = texts.worldShipped;
else if (linked.refusal) worldTitle.textContent = texts.worldRefused;
else worldTitle.textContent = texts.worldLinked(linked.name, linked.id.slice(0, 8));
if (linked && !linked.refusal) document.title = `Kingsgate: ${worldTitle.textContent}`;
const worldHash = location.hash.replace(/&mode=adventure/g, '');
document.getElementById('mode-plain').href = `?${worldHash}`;
document.getElementById('mode-adventure').href = `?mode=adventure${worldHash}`;
// Shown inside the world editor's play-test: the game and its keys only.
if (new URLSearchParams(location.search).has('embed')) document.body.classList.add('embedded');
offerWorldChoice({
  chooser: document.getElementById('open-world'),
  dropTarget: document.body,
  say: (text) => notes.append(`${text}\n`),
  adventure,
});
document.getElementById('modes').setAttribute('aria-label', texts.gameModes);
screenElement.setAttribute('aria-label', texts.screen);

// The Unicode handling is the one proposed API used.
const terminal = new Terminal({
  cols: COLUMNS,
  rows: ROWS[mode],
  fontFamily: FONTS,
  fontSize: FONT_SIZE,
  scrollback: 0,
  cursorBlink: false,
  theme: CONSOLE_COLOURS,
  allowProposedApi: true,
});

// Widths as on the console the game was made for: everything of its code
// page beyond ASCII takes two columns but the half-width katakana, so the
// hero's ● and the squares of a curtain are as wide as a kanji. The presenter
// draws these glyphs over two blanks, as on any terminal that may take them
// either way. All the game sends is of that code page.
terminal.unicode.register({
  version: 'console-cp932',
  wcwidth(codePoint) {
    if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0)) return 0;
    if (codePoint < 0x7f || (codePoint >= 0xff61 && codePoint <= 0xff9f)) return 1;
    return 2;
  },
  charProperties(codePoint) {
    return this.wcwidth(codePoint) << 1;  // the width; never joined to the one before
  },
});
terminal.unicode.activeVersion = 'console-cp932';
// The terminal measures its cells once, as it opens: with the Latin font
// in place, whose letters set the width of a column.
await document.fonts.load(`${FONT_SIZE}px ${LATIN_FONT}`, 'W').catch(() => {});
terminal.open(screenElement);
terminal.focus();

// The moment the game's first screen is drawn, for tools/measure-web and
// for what waits until the game has started.
let firstScreenDrawn;
const firstScreenShown = new Promise((resolve) => { firstScreenDrawn = resolve; });
const firstScreen = terminal.onRender(() => {
  if (terminal.buffer.active.getLine(0).translateToString(true) === '') return;
  performance.mark('kingsgate-first-screen');
  firstScreen.dispose();
  firstScreenDrawn();
});

// -------------------------------------------------------------------------
// Fitting the page
// -------------------------------------------------------------------------

// The terminal keeps its columns and rows whatever the window; a narrow
// window (a phone's) sees it scaled down. The frame around it has the
// room for the mode's screen from the first paint (page.css), and takes the
// terminal's exact size here: its width at most, its height by its shape.
function fit() {
  const width = screenElement.offsetWidth;
  const height = screenElement.offsetHeight;
  frame.style.maxWidth = `${width}px`;
  frame.style.aspectRatio = `${width} / ${height}`;
  const scale = Math.min(1, frame.clientWidth / width);
  screenElement.style.transform = scale < 1 ? `scale(${scale})` : '';
}
window.addEventListener('resize', fit);
fit();

// -------------------------------------------------------------------------
// Focus: leaving the terminal and coming back
// -------------------------------------------------------------------------
//
// The game reads neither Tab nor Ctrl-M, so both are the page's: Tab and
// Shift-Tab move the focus on as anywhere on a page, and Ctrl-M leaves the
// terminal for the top of the page (the next Tab reaches its first link) and,
// from anywhere on the page, brings the focus back to the terminal.

function isTab(event) {
  return event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey;
}

function isFocusKey(event) {
  return event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey &&
    (event.code === 'KeyM' || event.key === 'm' || event.key === 'M');
}

function inTerminal(element) {
  return screenElement.contains(element);
}

// Space goes to the game from its keydown, which is stopped there: left to
// the browser, it would also scroll the page.
terminal.attachCustomKeyEventHandler((event) => {
  if (isTab(event)) return false;  // the browser moves the focus on
  if (isFocusKey(event)) {
    if (event.type === 'keydown') {
      event.preventDefault();
      document.getElementById('top').focus();
    }
    return false;
  }
  if (event.key === ' ' && !event.ctrlKey && !event.altKey && !event.metaKey) {
    if (event.type === 'keydown') {
      event.preventDefault();
      terminal.input(' ', true);
    }
    return false;
  }
  return true;
});

// Keys meant for the game never move the page: outside the terminal (but on
// a control, whose own keys they are) they bring the focus back to it
// instead of scrolling.
const NAVIGATION_KEYS = new Set([
  'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'PageUp', 'PageDown', 'Home', 'End',
]);
const CONTROLS = 'a, button, input, select, textarea, [contenteditable]';
document.addEventListener('keydown', (event) => {
  const target = event.target instanceof Element ? event.target : null;
  if (isFocusKey(event)) {
    if (inTerminal(target)) return;  // the terminal's own handler leaves it
    event.preventDefault();
    terminal.focus();
    return;
  }
  if (!NAVIGATION_KEYS.has(event.key) || inTerminal(target)) return;
  if (target && target.closest(CONTROLS)) return;
  event.preventDefault();
  terminal.focus();
});

// -------------------------------------------------------------------------
// Input
// -------------------------------------------------------------------------
//
// What the terminal sends (keys, and its answers to the game's questions)
// waits here as bytes until the game takes it; a game waiting for it is
// woken by the first byte.

const pending = [];
let wake = null;
let ended = false;

function send(bytes) {
  if (ended) return;
  pending.push(bytes);
  if (wake) wake();
}

const utf8 = new TextEncoder();
terminal.onData((text) => send(utf8.encode(text)));
terminal.onBinary((text) => send(Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff)));

// The buttons shown on touch screens send what the terminal sends for their
// keys; page.css shows only those of the mode played.
const TOUCH_KEYS = {
  left: '\x1b[D', up: '\x1b[A', down: '\x1b[B', right: '\x1b[C', enter: '\r', escape: '\x1b',
  y: 'y', n: 'n', space: ' ', help: '?', messages: 'm', wait: '.', q: 'q', look: 'l',
  redraw: '\x0c',
};
const touchKeys = document.getElementById('touch-keys');
touchKeys.setAttribute('role', 'group');
touchKeys.setAttribute('aria-label', texts.touchKeys);
for (const button of touchKeys.querySelectorAll('button')) {
  button.setAttribute('aria-label', texts.keyNames[button.dataset.key]);
  button.addEventListener('click', () => {
    send(utf8.encode(TOUCH_KEYS[button.dataset.key]));
    terminal.focus();
  });
}

// -------------------------------------------------------------------------
// Settings: the language and the screen-reader mode
// -------------------------------------------------------------------------

// The language is the game's too (its --lang): another one starts the page
// again in it.
const languageControl = document.getElementById('language');
languageControl.value = language;
languageControl.addEventListener('change', () => {
  rememberLanguage(languageControl.value);
  location.reload();
});
document.querySelector('header .settings').setAttribute('aria-label', texts.settings);

// With the screen-reader mode on, xterm.js keeps its rows in the
// accessibility tree, where a screen reader reads the game's screen, and
// what the game announces (page.announce) goes to the page's live region.
// xterm.js would also read out every character the game draws: a game's
// redrawn cells are no text to listen to, so its own live region is kept
// silent and empty.
const announcements = document.getElementById('announcements');
announcements.setAttribute('aria-label', texts.announcements);
const ANNOUNCEMENTS_KEPT = 50;
const screenReaderControl = document.getElementById('screen-reader');
let screenReader = false;

function silenceTerminalEcho() {
  const echo = screenElement.querySelector('.xterm-accessibility .live-region');
  if (!echo) return;
  echo.setAttribute('aria-live', 'off');
  echo.setAttribute('aria-hidden', 'true');
  new MutationObserver(() => {
    if (echo.textContent !== '') echo.textContent = '';
  }).observe(echo, { childList: true, characterData: true, subtree: true });
}

function setScreenReader(on) {
  screenReader = on;
  screenReaderControl.checked = on;
  terminal.options.screenReaderMode = on;
  if (on) silenceTerminalEcho();
  else announcements.replaceChildren();
}
screenReaderControl.addEventListener('change', () => {
  setScreenReader(screenReaderControl.checked);
  rememberScreenReader(screenReaderControl.checked);
});
setScreenReader(screenReaderRemembered());

// -------------------------------------------------------------------------
// What the game calls
// -------------------------------------------------------------------------

let FS = null;
let userFolderKept = false;

const page = {
  write(bytes) {
    terminal.write(bytes);
  },

  takeInput(into) {
    let taken = 0;
    while (pending.length > 0 && taken < into.length) {
      const chunk = pending[0];
      const count = Math.min(chunk.length, into.length - taken);
      into.set(chunk.subarray(0, count), taken);
      taken += count;
      if (count === chunk.length) pending.shift();
      else pending[0] = chunk.subarray(count);
    }
    return taken;
  },

  // Resolves at the first byte, or after timeoutMs unless it is negative:
  // without a deadline no timer is set, so a waiting game costs nothing.
  waitForInput(timeoutMs) {
    return new Promise((resolve) => {
      let timer = 0;
      wake = () => {
        wake = null;
        clearTimeout(timer);
        resolve();
      };
      if (pending.length > 0) wake();
      else if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
    });
  },

  resize(columns, rows) {
    terminal.resize(columns, rows);
    fit();
  },

  note(text) {
    notes.append(text);
  },

  // Copies the user's folder into IndexedDB; true once it is there.
  keepFiles() {
    if (!userFolderKept) return Promise.resolve(false);
    return new Promise((resolve) => FS.syncfs(false, (error) => resolve(!error)));
  },

  // A sentence of what the game's screen has just come to show, for a
  // screen reader: read out in the page's live region in the screen-reader
  // mode, let go otherwise.
  announce(text) {
    if (!screenReader) return;
    const line = document.createElement('p');
    line.textContent = text;
    announcements.append(line);
    while (announcements.childElementCount > ANNOUNCEMENTS_KEPT) {
      announcements.firstElementChild.remove();
    }
  },

  ended(status) {
    ended = true;
    pending.length = 0;
    // A page that shows this one (the world editor's play-test) hears of it.
    window.dispatchEvent(new CustomEvent('kingsgate-ended', { detail: status }));
    const again = document.createElement('a');
    again.href = location.href;
    again.className = 'again';
    again.textContent = texts.playAgain;
    notes.append(texts.ended(status), again, '\n');
  },
};

// -------------------------------------------------------------------------
// Files
// -------------------------------------------------------------------------

// The world's files, from the answer index.html asked for. Rejects with
// the page's sentence when the archive cannot be had or is damaged: the
// game is not started then.
async function fetchWorld(answer) {
  const response = await answer.catch(() => null);
  if (!response || !response.ok) throw new Error(texts.worldMissing);
  const bytes = await response.arrayBuffer().catch(() => null);
  if (!bytes) throw new Error(texts.worldMissing);
  try {
    const files = readTar(new Uint8Array(bytes));
    if (files.length === 0) throw new WorldRefused('it holds no file');
    return files;
  } catch (error) {
    if (error instanceof WorldRefused) {
      console.error(`${WORLD_ARCHIVE}: ${error.message}`);
      throw new Error(texts.worldDamaged);
    }
    throw error;
  }
}

function makeFolders(path) {
  let folder = '';
  for (const part of path.split('/').slice(1, -1)) {
    folder += `/${part}`;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  }
}

// Whether the browser keeps anything in IndexedDB for this page. It is
// asked before the user's folder is mounted there: Emscripten's IndexedDB
// file system fails from inside its own error handler when the browser
// refuses (storage blocked), and the game would never start. The question
// opens the very database that file system uses (named after the folder),
// so nothing else is left in the browser's storage.
function storageAvailable() {
  return new Promise((resolve) => {
    try {
      const request = indexedDB.open(USER_FOLDER);
      request.onsuccess = () => {
        request.result.close();
        resolve(true);
      };
      request.onerror = (event) => {
        event.preventDefault();
        resolve(false);
      };
      request.onblocked = () => resolve(false);
    } catch {
      resolve(false);  // no IndexedDB at all, or access refused at once
    }
  });
}

// The user's folder, read back from IndexedDB: only the adventure keeps
// anything there (its saves), so the plain game neither waits for the
// browser's storage nor touches it, and its folder lives in memory.
async function loadUserFolder() {
  FS.mkdir(USER_FOLDER);
  if (!adventure || !(await storageAvailable())) return false;
  try {
    FS.mount(FS.filesystems.IDBFS, {}, USER_FOLDER);
  } catch {
    return false;
  }
  return new Promise((resolve) => FS.syncfs(true, (error) => resolve(!error)));
}

// The world's files were checked as they were read: each path stays below
// the world's folder.
async function prepareFiles(world, folder) {
  makeFolders(`${folder}/`);
  const [files, kept] = await Promise.all([world, loadUserFolder()]);
  for (const { path, bytes } of files) {
    const name = `${folder}/${path}`;
    makeFolders(name);
    FS.writeFile(name, bytes);
  }
  userFolderKept = kept;
  if (!kept && adventure) page.note(`${texts.storageBlocked}\n`);
}

// -------------------------------------------------------------------------
// Start
// -------------------------------------------------------------------------

const worldFolder = linked && !linked.refusal ? linked.folder : WORLD_FOLDER;
// What the browser tests read: the terminal, and the files the game's file
// system holds (the world's, below its folder, and the user's).
window.kingsgate = {
  terminal,
  world: worldFolder,
  files() {
    const found = [];
    const walk = (folder) => {
      for (const name of FS.readdir(folder)) {
        const path = `${folder === '/' ? '' : folder}/${name}`;
        if (name === '.' || name === '..' || path === '/dev' || path === '/proc') continue;
        if (FS.isDir(FS.stat(path).mode)) walk(path);
        else found.push(path);
      }
    };
    if (FS) walk('/');
    return found;
  },
};

// The service worker that keeps the site for offline play, registered once
// the first screen is drawn: its first copy of the site would otherwise share
// the network with the game's own start. A new version taking over is said.
function keepForOffline() {
  const workers = navigator.serviceWorker;
  if (!workers) return;  // not a secure page (plain http beyond this machine): nothing is kept
  if (workers.controller) {
    workers.addEventListener('controllerchange', () => page.note(`${texts.newVersion}\n`));
  }
  const register = () => workers.register('service-worker.js', { updateViaCache: 'none' })
    .catch(() => {});  // refused (storage blocked): the page plays online only
  firstScreenShown.then(register);
}

// A sentence in place of the game, which cannot start.
function cannotStart(sentence) {
  frame.hidden = true;
  touchKeys.hidden = true;
  const line = document.createElement('p');
  line.className = 'problem';
  line.textContent = sentence;
  notes.append(line);
}

// The game's module takes the program index.html has begun to fetch; a
// browser whose answer is not served as WebAssembly compiles it from its
// bytes instead.
function instantiateProgram(imports, receive) {
  const answer = fetches.program.then((response) => {
    if (!response.ok) throw new Error(`status ${response.status}`);
    return response;
  });
  const compiled = typeof WebAssembly.instantiateStreaming === 'function'
    ? answer.then((response) => WebAssembly.instantiateStreaming(response, imports))
      .catch(() => fetch('kingsgate.wasm')
        .then((response) => response.arrayBuffer())
        .then((bytes) => WebAssembly.instantiate(bytes, imports)))
    : answer.then((response) => response.arrayBuffer())
      .then((bytes) => WebAssembly.instantiate(bytes, imports));
  compiled.then((result) => receive(result.instance), (error) => {
    console.error(`kingsgate.wasm: ${error}`);
    cannotStart(texts.programMissing);
  });
  return {};
}

const fetches = window.kingsgateFetches;
if (typeof WebAssembly !== 'object' || !fetches) {
  cannotStart(texts.noWebAssembly);
} else if (linked && linked.refusal) {
  cannotStart(asSentence(linked.refusal));
  const shipped = document.createElement('a');
  shipped.href = location.pathname;
  shipped.textContent = texts.playShipped;
  notes.append(shipped, '\n');
} else {
  const world = linked ? Promise.resolve(linked.files) : fetchWorld(fetches.world);
  world.catch((error) => cannotStart(error.message));
  keepForOffline();
  createKingsgate({
    page,
    arguments: [...(adventure ? ['--adventure'] : []), '--lang', language, worldFolder],
    instantiateWasm: instantiateProgram,
    print: (text) => console.log(text),
    printErr: (text) => page.note(`${text}\n`),
    preRun: [(module) => {
      FS = module.FS;
      module.addRunDependency('files');
      // Without its world the game never starts: the page says why instead.
      prepareFiles(world, worldFolder).then(() => module.removeRunDependency('files'), () => {});
    }],
  });
}
