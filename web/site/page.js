// The page's side of the browser backend (web/web_device.cpp and
// web/web_files.cpp): the terminal the game is shown on, what it sends kept
// until the game asks, the world (world_choice.js says which) written into
// the game's file system and the user's folder kept in IndexedDB. The game
// calls the methods of `page`.
import { Terminal } from './xterm.mjs';
import createKingsgate from './kingsgate.js';
import { asSentence } from './world_archive.js';
import { chooseWorld, offerWorldChoice } from './world_choice.js';

// The user's folder in the game's file system; web_files.cpp names it alike.
const USER_FOLDER = '/user';

// Monospace fonts with Japanese, kana and kanji exactly two columns wide and
// the rest one: Windows', macOS's, then those of Linux and Android. A short
// list: every family a system lacks costs time before the first screen.
const FONTS = [
  '"BIZ UDGothic"', '"MS Gothic"', '"Osaka-Mono"', '"Noto Sans Mono CJK JP"', '"IPAGothic"',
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

const PLAIN_KEYS = 'Arrow keys walk. Ctrl-L redraws the screen; Ctrl-C ends the game.';
const ADVENTURE_KEYS = 'Arrow keys walk and choose; Enter or Z takes a command; ' +
  'Esc or X goes back; Y and N answer; Space pauses; ? shows the help; Q asks to stop and save. ' +
  'Ctrl-C ends at once.';

const world = await chooseWorld(location.search, location.hash);
const adventure = Boolean(world.adventure);
const frame = document.getElementById('frame');
const screenElement = document.getElementById('terminal');
const notes = document.getElementById('notes');

document.getElementById(adventure ? 'mode-adventure' : 'mode-plain')
  .setAttribute('aria-current', 'page');
document.getElementById('keys').textContent = adventure ? ADVENTURE_KEYS : PLAIN_KEYS;
// The title line names the world, as text; the modes keep it.
const worldHash = location.hash.replace(/&mode=adventure/g, '');
document.getElementById('world-title').textContent =
  world.refusal ? 'no world: its link cannot be played' : `Playing ${world.title}`;
if (world.title) document.title = `Kingsgate: ${world.title}`;
document.getElementById('mode-plain').href = `?${worldHash}`;
document.getElementById('mode-adventure').href = `?mode=adventure${worldHash}`;
if (new URLSearchParams(location.search).has('embed')) document.body.classList.add('embedded');
offerWorldChoice({
  chooser: document.getElementById('open-world'),
  dropTarget: document.body,
  say: (text) => notes.append(`${text}\n`),
  adventure,
});

// The plain game's size until the game sets its own. The Unicode handling
// is the one proposed API used.
const terminal = new Terminal({
  cols: 61,
  rows: 21,
  fontFamily: FONTS,
  fontSize: 18,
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
terminal.open(screenElement);
terminal.focus();

// The moment the game's first screen is drawn, for tools/measure-web.
const firstScreen = terminal.onRender(() => {
  if (terminal.buffer.active.getLine(0).translateToString(true) === '') return;
  performance.mark('kingsgate-first-screen');
  firstScreen.dispose();
});

// -------------------------------------------------------------------------
// Fitting the page
// -------------------------------------------------------------------------

// The terminal keeps its columns and rows whatever the window; a narrow
// window (a phone's) sees it scaled down.
function fit() {
  const scale = Math.min(1, frame.clientWidth / screenElement.offsetWidth);
  screenElement.style.transform = scale < 1 ? `scale(${scale})` : '';
  frame.style.height = `${screenElement.offsetHeight * scale}px`;
}
window.addEventListener('resize', fit);
fit();

// Keys meant for the game never move the page: outside the terminal they
// bring the focus back to it instead of scrolling.
const NAVIGATION_KEYS = new Set([
  'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'PageUp', 'PageDown', 'Home', 'End',
]);
document.addEventListener('keydown', (event) => {
  if (screenElement.contains(event.target) || !NAVIGATION_KEYS.has(event.key)) return;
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

// The buttons shown on touch screens send what the terminal sends for their keys.
const TOUCH_KEYS = {
  left: '\x1b[D', up: '\x1b[A', down: '\x1b[B', right: '\x1b[C', enter: '\r', escape: '\x1b',
  y: 'y', n: 'n',
};
for (const button of document.querySelectorAll('#touch-keys button')) {
  button.hidden = button.dataset.mode === 'adventure' && !adventure;
  button.addEventListener('click', () => {
    send(utf8.encode(TOUCH_KEYS[button.dataset.key]));
    terminal.focus();
  });
}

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

  ended(status) {
    ended = true;
    pending.length = 0;
    // A page that shows this one (the world editor's play-test) hears of it.
    window.dispatchEvent(new CustomEvent('kingsgate-ended', { detail: status }));
    const again = document.createElement('a');
    again.href = location.href;
    again.textContent = 'Play again';
    notes.append(`The game has ended${status ? ` (status ${status})` : ''}. `, again, '\n');
  },
};

// -------------------------------------------------------------------------
// Files
// -------------------------------------------------------------------------

function makeFolders(path) {
  let folder = '';
  for (const part of path.split('/').slice(1, -1)) {
    folder += `/${part}`;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  }
}

// The user's folder, read back from IndexedDB: only the adventure keeps
// anything there (its saves), so the plain game neither waits for the
// browser's storage nor touches it, and its folder lives in memory.
function loadUserFolder() {
  FS.mkdir(USER_FOLDER);
  if (!adventure) return Promise.resolve(false);
  try {
    FS.mount(FS.filesystems.IDBFS, {}, USER_FOLDER);
  } catch {
    return Promise.resolve(false);
  }
  return new Promise((resolve) => FS.syncfs(true, (error) => resolve(!error)));
}

// The world's files were checked as they were read: each path stays below
// the world's folder.
async function prepareFiles() {
  makeFolders(`${world.folder}/`);
  const [files, kept] = await Promise.all([world.files, loadUserFolder()]);
  for (const { path, bytes } of files) {
    const name = `${world.folder}/${path}`;
    makeFolders(name);
    FS.writeFile(name, bytes);
  }
  userFolderKept = kept;
  if (!kept && adventure) {
    page.note('This browser does not keep saves here: its storage (IndexedDB) is not available.\n');
  }
}

// -------------------------------------------------------------------------
// Start
// -------------------------------------------------------------------------

// What the browser tests read: the terminal, and the files the game's file
// system holds (the world's, below its folder, and the user's).
window.kingsgate = {
  terminal,
  world: world.folder,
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

if (world.refusal) {
  notes.append(`${asSentence(world.refusal)} `);
  const shipped = document.createElement('a');
  shipped.href = location.pathname;
  shipped.textContent = 'Play the shipped world';
  notes.append(shipped, '\n');
} else {
  createKingsgate({
    page,
    arguments: adventure ? ['--adventure', world.folder] : [world.folder],
    print: (text) => console.log(text),
    printErr: (text) => page.note(`${text}\n`),
    preRun: [(module) => {
      FS = module.FS;
      module.addRunDependency('files');
      prepareFiles().then(() => module.removeRunDependency('files'));
    }],
  });
}
