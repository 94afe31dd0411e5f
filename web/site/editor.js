// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world editor: a world (the game's own Shift_JIS files) edited on a
// grid drawn as the game draws it, checked by the world tool's own code
// after every edit, played in the game's own page without leaving this one,
// shared as a link, saved as the folder the game reads or as UTF-8 sources.
// This file holds the editor's state and wires the pieces: the map view
// (grid_view.js), the palette and forms (palette.js), the check's list
// (report_list.js), the world's files (world_model.js), the tool
// (world_checks.js) and the archives and links shared with the game's page.
import { GridView } from './grid_view.js';
import { Palette, PLACEMENTS } from './palette.js';
import { ReportList } from './report_list.js';
import { WorldRefused, asSentence, readTar, worldFiles, worldId, writeZip } from './world_archive.js';
import { loadWorldTool } from './world_checks.js';
import { dropEntries, filesOfGiven, nameOf } from './world_choice.js';
import { makeWorldLink, readWorldLink, shownName } from './world_link.js';
import {
  AREAS, AREAS_PER_BAND, AREA_HEIGHT, GATE_FIELDS, KING_FIELDS, LINE_BYTES, QUEEN_FIELDS,
  START_AREA, World, words,
} from './world_model.js';

const SHIPPED_ARCHIVE = 'world.tar';
// Where work in progress is kept between visits, in this browser only.
const WORK_KEY = 'kingsgate-editor-work';
const MOST_UNDO = 1000;
const CHECK_DELAY_MS = 120;
const KEEP_DELAY_MS = 400;
const LAST_COLUMN = LINE_BYTES - 1;

const $ = (id) => document.getElementById(id);
const status = $('status');
const say = (text) => { status.textContent = text; };

const tool = await loadWorldTool();
const fields = tool.fields();

// -------------------------------------------------------------------------
// State
// -------------------------------------------------------------------------
//
// The world, where the cursor is, and the history of both: every edit is a
// new World (sharing the files it left alone), so undo is going back.

let world = new World(new Map());
let name = '';
let area = START_AREA;
let cursor = [0, 0];
let history = [];  // every state the world was in, the one shown at `at`
let at = 0;
let stroke = false;  // a drag under way: its edits are one step
let strokeStep = false;  // the drag has made its step already
let answer = { items: [], errors: 0, warnings: 0, summary: '' };
let shading = false;
let offering = false;  // kept work is offered back and not yet written over

const view = new GridView({
  overview: $('overview'),
  area: $('area'),
  glyphs: tool.glyphs,
  events: {
    paintStart: (a, x, y) => paint(a, x, y, true),
    paintMove: (a, x, y) => paint(a, x, y, false),
    paintEnd: () => { stroke = false; },
    chooseArea: (a, x, y) => { moveTo(a, x, y); focusMap(); },
  },
});
const palette = new Palette({
  palette: $('palette'),
  records: $('records'),
  tool,
  events: {
    choose: () => { palette.draw(world); focusMap(); },
    setField: (path, index, value) => edit(world.setField(path, index, value)),
  },
});
const report = new ReportList({
  list: $('report'),
  summary: $('summary'),
  events: { choose: (item) => goToProblem(item) },
});

// A state of the history: the world, and where the cursor was when it was
// made, which undo and redo bring the cursor back to.
function snapshot() {
  return { world, area, cursor: [...cursor] };
}

// Makes `next` the world, as one step of the history (or as part of the
// drag under way).
function edit(next) {
  if (next === world) return;
  world = next;
  if (stroke && strokeStep) {
    history[at] = snapshot();
  } else {
    history = history.slice(0, at + 1);
    history.push(snapshot());
    if (history.length > MOST_UNDO) history.shift();
    at = history.length - 1;
    strokeStep = stroke;
  }
  changed();
}

function undo() {
  if (at === 0) return say('Nothing to undo.');
  const undone = history[at];
  at -= 1;
  world = history[at].world;
  ({ area } = undone);
  cursor = [...undone.cursor];
  return changed();
}

function redo() {
  if (at + 1 >= history.length) return say('Nothing to redo.');
  at += 1;
  ({ world, area } = history[at]);
  cursor = [...history[at].cursor];
  return changed();
}

// A new world opened: its history starts afresh.
function open(files, shown) {
  world = World.fromList(files);
  name = shownName(shown);
  const hero = world.hero();
  area = START_AREA;
  cursor = hero ? [Math.min(hero[0], LAST_COLUMN), Math.min(hero[1], AREA_HEIGHT - 1)] : [0, 0];
  history = [snapshot()];
  at = 0;
  changed();
  checkNow();
  focusMap();
}

// -------------------------------------------------------------------------
// Drawing, checking and keeping
// -------------------------------------------------------------------------

let checkTimer = 0;
let keepTimer = 0;
let firstScreen = true;

function draw() {
  view.draw({ world, area, cursor, reach: answer.reach, shading, problems: report.marks() });
  const glyph = world.glyphAt(area, cursor[0], cursor[1]);
  const under = glyph && glyph.code !== 0x20 ? `'${palette.character(glyph.code)}'` : 'floor';
  const here = report.marks().filter((m) => m.area === area && m.y === cursor[1] &&
    (m.x === cursor[0] || m.x + 1 === cursor[0])).length;
  $('cursor').textContent = `Area ${area}, line ${cursor[1] + 1}, column ${cursor[0] + 1}: ${under}` +
    (here ? `, ${here === 1 ? 'a problem' : `${here} problems`} here` : '');
  $('world-name').textContent = name ? `«${name}»` : 'a new world';
  if (firstScreen) {
    firstScreen = false;
    performance.mark('kingsgate-editor-first-screen');
  }
}

function changed() {
  draw();
  palette.draw(world);
  palette.drawForms(world, fields);
  clearTimeout(checkTimer);
  checkTimer = setTimeout(checkNow, CHECK_DELAY_MS);
  clearTimeout(keepTimer);
  keepTimer = setTimeout(keep, KEEP_DELAY_MS);
}

function checkNow() {
  clearTimeout(checkTimer);
  answer = tool.check(world.list());
  report.show(answer);
  draw();
}

// Work in progress goes to this browser's storage, and nowhere else.
function keep() {
  if (offering) return;
  const files = world.list().map((f) => [f.path, btoa(String.fromCharCode(...f.bytes))]);
  try {
    localStorage.setItem(WORK_KEY, JSON.stringify({ name, area, cursor, time: Date.now(), files }));
  } catch {
    say('This browser did not keep the work in progress (its storage is full or switched off).');
  }
}

function keptWork() {
  try {
    const kept = JSON.parse(localStorage.getItem(WORK_KEY) || 'null');
    if (!kept || !Array.isArray(kept.files)) return null;
    kept.list = kept.files.map(([path, text]) => ({
      path: String(path),
      bytes: Uint8Array.from(atob(text), (c) => c.charCodeAt(0)),
    }));
    return kept;
  } catch {
    return null;
  }
}

// -------------------------------------------------------------------------
// Editing at the cursor
// -------------------------------------------------------------------------

function moveTo(a, x, y) {
  area = a;
  cursor = [Math.max(0, Math.min(LAST_COLUMN, x)), Math.max(0, Math.min(AREA_HEIGHT - 1, y))];
  draw();
}

// Moves the cursor by (dx, dy); past an area's edge into the next area, as
// the hero walks.
function step(dx, dy) {
  let [x, y] = cursor;
  let a = area;
  x += dx;
  y += dy;
  const column = (a - 1) % AREAS_PER_BAND;
  if (x < 0) {
    if (column === 0) x = 0;
    else { a -= 1; x = LAST_COLUMN; }
  } else if (x > LAST_COLUMN) {
    if (column === AREAS_PER_BAND - 1) x = LAST_COLUMN;
    else { a += 1; x = 0; }
  }
  if (y < 0) {
    if (a <= AREAS_PER_BAND) y = 0;
    else { a -= AREAS_PER_BAND; y = AREA_HEIGHT - 1; }
  } else if (y >= AREA_HEIGHT) {
    if (a > AREAS - AREAS_PER_BAND) y = AREA_HEIGHT - 1;
    else { a += AREAS_PER_BAND; y = 0; }
  }
  moveTo(a, x, y);
}

// Where a code of `width` columns goes at the cursor: two-column glyphs on
// odd columns (counted from 1), where the hero lines up with them.
function placeAt(x, width) {
  return width === 2 ? Math.min(x - (x % 2), LAST_COLUMN - 2) : x;
}

function placeCode(a, x, y, code) {
  const width = code > 0xff ? 2 : 1;
  const left = placeAt(x, width);
  edit(world.place(a, left, y, code));
  return left + width;
}

// A typed character places itself and moves the cursor past it.
function type(text) {
  for (const c of text) {
    if (c === '\n' || c === '\r') continue;
    const code = tool.encode(c.codePointAt(0));
    if (code === 0) {
      say(`'${c}' has no Shift_JIS form: the game cannot show it.`);
      continue;
    }
    if (code < 0x20 || code === 0x7f) continue;
    if (code !== 0x20) {
      palette.remember(code);
      palette.brush = { kind: 'glyph', code };
    }
    const under = world.glyphAt(area, cursor[0], cursor[1]);
    const next = placeCode(area, cursor[0], cursor[1], code);
    const advanced = code === 0x20 && under && under.width === 2 ? under.x + 2 : next;
    if (advanced <= LAST_COLUMN) cursor[0] = advanced;
    draw();
  }
}

function floorAt(x) {
  const under = world.glyphAt(area, x, cursor[1]);
  if (under && under.code !== 0x20) edit(world.place(area, under.x, cursor[1], 0x20));
}

function backspace() {
  if (cursor[0] === 0) return;
  const before = world.glyphAt(area, cursor[0] - 1, cursor[1]);
  cursor[0] = before ? before.x : cursor[0] - 1;
  floorAt(cursor[0]);
  draw();
}

// A placement at (x, y) of an area.
function place(id, a, x, y) {
  if (id === 'hero') {
    if (a !== START_AREA) return say(`The hero always starts in area ${START_AREA}.`);
    return edit(world.setHero(x, y));
  }
  if (id === 'Queen') return edit(world.setPlacement(QUEEN_FIELDS, a, x, y));
  if (id === 'King') return edit(world.setPlacement(KING_FIELDS, a, x, y));
  if (id === 'gate') return edit(world.setPlacement(GATE_FIELDS, a, x, 0));
  if (id === 'remove') {
    const enemy = world.enemyAt(a, x, y);
    if (!enemy) return say('No enemy or herb stands here.');
    return edit(world.removeEnemy(enemy));
  }
  return edit(world.addEnemy(id, a, x, y));
}

function paint(a, x, y, start) {
  const brush = palette.brush;
  if (start) {
    stroke = true;
    strokeStep = false;
    moveTo(a, x, y);
  }
  if (brush.kind === 'placement') {
    if (start) place(brush.id, a, x, y);
    return;
  }
  cursor = [x, y];
  placeCode(a, x, y, brush.code);
}

// -------------------------------------------------------------------------
// Problems
// -------------------------------------------------------------------------

let problemAt = -1;

function goToProblem(item) {
  if (item.area > 0) {
    moveTo(item.area, item.x, item.y);
    focusMap();
    return;
  }
  // A problem of a record file: its field in the forms.
  const bytes = world.get(item.path);
  const details = $('records').querySelector(`details[data-path="${CSS.escape(item.path)}"]`);
  if (!bytes || !details) return;
  let line = 1;
  let offset = 0;
  for (; offset < bytes.length && line < item.row; ++offset) if (bytes[offset] === 0x0a) ++line;
  offset += item.column - 1;
  const index = words(bytes).findIndex((w) => offset >= w.start && offset <= w.end);
  details.open = true;
  const input = details.querySelector(`[data-field="${CSS.escape(`${item.path}#${index}`)}"]`);
  (input || details.querySelector('summary')).focus();
}

function nextProblem(direction) {
  const items = answer.items || [];
  if (items.length === 0) return say('The check finds no problem.');
  problemAt = (problemAt + direction + items.length) % items.length;
  say(items[problemAt].line);
  goToProblem(items[problemAt]);
}

// -------------------------------------------------------------------------
// Keys
// -------------------------------------------------------------------------

const keysIn = $('keys-in');

function focusMap() {
  keysIn.focus({ preventScroll: true });
}

const PLACEMENT_KEYS = Object.fromEntries(PLACEMENTS.map((p) => [`Key${p.key}`, p.id]));
PLACEMENT_KEYS.KeyX = 'remove';

keysIn.addEventListener('keydown', (event) => {
  if (event.isComposing) return;
  const { key } = event;
  let handled = true;
  if (key === 'ArrowLeft') step(event.shiftKey ? -1 : -2 + (cursor[0] % 2), 0);
  else if (key === 'ArrowRight') step(event.shiftKey ? 1 : 2 - (cursor[0] % 2), 0);
  else if (key === 'ArrowUp') step(0, -1);
  else if (key === 'ArrowDown') step(0, 1);
  else if (key === 'Home') moveTo(area, 0, cursor[1]);
  else if (key === 'End') moveTo(area, LAST_COLUMN, cursor[1]);
  else if (key === 'Backspace') backspace();
  else if (key === 'Delete') floorAt(cursor[0]);
  else if (key === 'Enter' && !event.ctrlKey && !event.altKey) paint(area, cursor[0], cursor[1], true);
  else if (event.altKey && !event.ctrlKey && /^Digit[1-9]$/.test(event.code)) moveTo(Number(event.code[5]), cursor[0], cursor[1]);
  else if (event.altKey && !event.ctrlKey && PLACEMENT_KEYS[event.code]) {
    const id = PLACEMENT_KEYS[event.code];
    palette.choose({ kind: 'placement', id });
    place(id, area, cursor[0], cursor[1]);
  } else handled = false;
  if (handled) {
    event.preventDefault();
    stroke = false;
  }
});

// Typed text, an input method's included, arrives here whole.
keysIn.addEventListener('input', (event) => {
  if (event.isComposing) return;
  const text = keysIn.value;
  keysIn.value = '';
  stroke = false;
  type(text);
});
keysIn.addEventListener('compositionend', () => {
  const text = keysIn.value;
  keysIn.value = '';
  type(text);
});

// Keys for the whole page, whatever has the focus but a form's field.
document.addEventListener('keydown', (event) => {
  const inField = event.target !== keysIn && /^(INPUT|TEXTAREA|SELECT)$/.test(event.target.tagName);
  const ctrl = event.ctrlKey || event.metaKey;
  let handled = true;
  if (ctrl && event.key === 'Enter') play(event.shiftKey);
  else if (ctrl && !event.shiftKey && event.code === 'KeyS') saveZip();
  else if (ctrl && event.shiftKey && event.code === 'KeyS') saveSources();
  else if (ctrl && event.code === 'KeyO') $('open-file').click();
  else if (event.altKey && event.code === 'KeyL') copyLink();
  else if (event.altKey && event.code === 'KeyS') toggleShading();
  else if (event.key === 'F8') nextProblem(event.shiftKey ? -1 : 1);
  else if (!inField && ctrl && !event.shiftKey && event.code === 'KeyZ') undo();
  else if (!inField && ctrl && (event.code === 'KeyY' || (event.shiftKey && event.code === 'KeyZ'))) redo();
  else handled = false;
  if (handled) event.preventDefault();
});

function toggleShading() {
  shading = !shading;
  $('shading').setAttribute('aria-pressed', String(shading));
  if (shading && !answer.reach) say('The hero\'s walk needs every map file and a start inside the area.');
  draw();
}

// -------------------------------------------------------------------------
// Playing
// -------------------------------------------------------------------------

const game = $('game');
let playing = false;

async function play(adventure) {
  if (playing) return;
  checkNow();
  if (answer.errors > 0) {
    const first = report.firstErrors(3);
    say(`The world has ${answer.errors === 1 ? 'an error' : `${answer.errors} errors`}; ` +
      `the game does not play it until ${answer.errors === 1 ? 'it is' : 'they are'} put right:\n${first.join('\n')}`);
    return;
  }
  playing = true;
  const link = await makeWorldLink(world.list(), { adventure, name, page: 'index.html?embed' });
  $('playing-what').textContent = adventure ? 'The adventure' : 'The walking game';
  $('editor').hidden = true;
  $('playing').hidden = false;
  game.src = link;
}

function back(ended) {
  if (!playing) return;
  playing = false;
  game.src = 'about:blank';
  $('playing').hidden = true;
  $('editor').hidden = false;
  say(ended === undefined ? '' : `The game ended${ended ? ` (status ${ended})` : ''}.`);
  draw();
  focusMap();
}

game.addEventListener('load', () => {
  if (!playing) return;
  const inner = game.contentWindow;
  inner.addEventListener('kingsgate-ended', (event) => back(event.detail));
  inner.addEventListener('keydown', (event) => {
    if (event.key === 'F2') {
      event.preventDefault();
      back();
    }
  }, true);
  game.focus();
});
$('back').addEventListener('click', () => back());
document.addEventListener('keydown', (event) => {
  if (playing && event.key === 'F2') {
    event.preventDefault();
    back();
  }
});

// -------------------------------------------------------------------------
// Opening, saving, sharing
// -------------------------------------------------------------------------

// A world's files or its UTF-8 sources (built with the tool's own build).
function fromSources(files) {
  const utf8 = new TextDecoder('utf-8', { fatal: true });
  const isSource = files.some((f) => {
    if (!/^map_form\//.test(f.path) || f.bytes.every((b) => b < 0x80)) return false;
    try {
      utf8.decode(f.bytes);
      return true;
    } catch {
      return false;
    }
  });
  if (!isSource) return files;
  const built = tool.build(files);
  if (!built.files) {
    throw new WorldRefused(`the sources do not build:\n${built.report.trim()}`);
  }
  return worldFiles(built.files);
}

async function openGiven(load, shown) {
  try {
    const files = fromSources(await load());
    open(files, shown);
    say(`Opened ${shown ? `«${shownName(shown)}»` : 'the world'}.`);
  } catch (error) {
    say(error instanceof WorldRefused ? asSentence(error.message) : String(error));
  }
}

async function openShipped() {
  const response = await fetch(SHIPPED_ARCHIVE);
  open(worldFiles(readTar(new Uint8Array(await response.arrayBuffer()))), 'the shipped world');
}

$('open-shipped').addEventListener('click', () => openGiven(async () => {
  const response = await fetch(SHIPPED_ARCHIVE);
  return worldFiles(readTar(new Uint8Array(await response.arrayBuffer())));
}, 'the shipped world'));
for (const id of ['open-file', 'open-folder']) {
  const input = $(id);
  input.addEventListener('change', () => {
    const entries = [...input.files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));
    input.value = '';
    if (entries.length > 0) openGiven(() => filesOfGiven(entries), nameOf(entries));
  });
}
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', async (event) => {
  event.preventDefault();
  const entries = await dropEntries(event.dataTransfer);
  if (entries.length > 0) openGiven(() => filesOfGiven(entries), nameOf(entries));
});

function download(bytes, fileName) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/zip' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = fileName;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function folderName() {
  return (name.replace(/[^A-Za-z0-9._-]+/g, '-').replace(/^[-.]+|-+$/g, '') || 'world').slice(0, 40);
}

// The world as a .zip of the folder the game reads.
function saveZip() {
  const folder = folderName();
  download(writeZip(world.list().map((f) => ({ path: `${folder}/${f.path}`, bytes: f.bytes }))), `${folder}.zip`);
  say(`Saved ${folder}.zip: the folder the game reads, for kingsgate ${folder}.`);
}

// The world as UTF-8 sources, for kingsgate-world build.
function saveSources() {
  const exported = tool.exportSources(world.list());
  if (exported.report) say(`Some files cannot be written as UTF-8:\n${exported.report}`);
  const folder = `${folderName()}-sources`;
  download(writeZip(exported.files.map((f) => ({ path: `${folder}/${f.path}`, bytes: f.bytes }))), `${folder}.zip`);
  if (!exported.report) say(`Saved ${folder}.zip: the UTF-8 sources, for kingsgate-world build.`);
}

async function copyLink() {
  const page = new URL('index.html', location.href).href;
  const link = await makeWorldLink(world.list(), { name, page });
  $('link').value = link;
  $('link-row').hidden = false;
  try {
    await navigator.clipboard.writeText(link);
    say(`The link is copied (${link.length} characters): the world travels inside it.`);
  } catch {
    say(`The link is below (${link.length} characters); this browser did not let the page copy it.`);
  }
}

$('play').addEventListener('click', () => play(false));
$('play-adventure').addEventListener('click', () => play(true));
$('copy-link').addEventListener('click', copyLink);
$('save-zip').addEventListener('click', saveZip);
$('save-sources').addEventListener('click', saveSources);
$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);
$('shading').addEventListener('click', toggleShading);
$('balance').addEventListener('click', () => {
  const out = $('balance-out');
  out.textContent = tool.balance(world.list(), 200);
  out.hidden = false;
});
$('area-frame').addEventListener('pointerdown', () => setTimeout(focusMap));

// -------------------------------------------------------------------------
// Start
// -------------------------------------------------------------------------

// The world the address carries, else the shipped one; then the work kept
// from before, offered back unless it is that same world.
async function openFromAddress() {
  try {
    const link = await readWorldLink(location.hash);
    open(fromSources(worldFiles(link.files)), link.name);
    return true;
  } catch (error) {
    say(error instanceof WorldRefused ? asSentence(error.message) : String(error));
    return false;
  }
}
if (!(location.hash.includes('world=') && await openFromAddress())) await openShipped();
const kept = keptWork();
if (kept && worldId(kept.list) !== worldId(world.list())) {
  offering = true;
  const when = new Date(Number(kept.time) || 0).toLocaleString();
  $('restore-text').textContent = `Work in progress${kept.name ? ` on «${shownName(kept.name)}»` : ''} ` +
    `from ${when} is kept in this browser.`;
  $('restore').hidden = false;
  $('restore-yes').addEventListener('click', () => {
    offering = false;
    $('restore').hidden = true;
    open(worldFiles(kept.list), kept.name || '');
    if (Number.isInteger(kept.area) && Array.isArray(kept.cursor)) moveTo(kept.area, ...kept.cursor);
    focusMap();
  });
  $('restore-no').addEventListener('click', () => {
    offering = false;
    $('restore').hidden = true;
    keep();
    focusMap();
  });
}
focusMap();

// What the browser tests read.
window.kingsgateEditor = {
  files: () => world.list(),
  answer: () => answer,
  where: () => ({ area, cursor: [...cursor] }),
  playing: () => playing,
};
