// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world the editor edits: the game's own files, Shift_JIS bytes by path,
// changed only as a maker would change them in a text editor (a character
// placed in an area's line, a field's word replaced), so what the editor
// saves is the folder the game reads, laid out as it was. A World is never
// changed in place: every edit answers a new one sharing the files it left
// alone, which is what undo keeps.
import { concat } from './world_archive.js';

export const AREAS = 9;
export const AREA_WIDTH = 60;   // the window's columns; the last is the line break's
export const AREA_HEIGHT = 20;
export const LINE_BYTES = 59;   // an area line's text
export const START_AREA = 7;    // where the hero always starts
export const AREAS_PER_BAND = 3;

export const areaPath = (area) => `map_form/map1/${area}.txt`;
export const MAP_INFO = 'map_info/map1.txt';
export const HERO = 'Hero_Info/Hero_Status_Info.txt';
export const PLACEMENTS = 'map_info/enemies1.txt';
export const ENEMY_KINDS = ['Pawn', 'Knight', 'Bishop', 'Rook', 'Queen', 'King'];
export const LESSER_KINDS = ENEMY_KINDS.slice(0, 4);
export const enemyPath = (kind) => `Enemy_Info/${kind}_Status_Info.txt`;
export const ABILITIES = ['SwordCut', 'Flame', 'BigRevolveSword', 'HellFlame', 'AbsoluteObedience'];
export const abilityPath = (name) => `Abilities/${name}.txt`;

// Fields of the hero's file and the map info file, by their place.
export const HERO_X_FIELD = 20;
export const HERO_Y_FIELD = 21;
export const QUEEN_FIELDS = 0;
export const KING_FIELDS = 3;
export const GATE_FIELDS = 6;
export const ENEMY_SYMBOL_FIELD = 2;

export const BLANK = 0x20;

export function isLead(b) {
  return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

export function isTrail(b) {
  return (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfc);
}

function isSpace(b) {
  return b === 0x20 || b === 0x09 || b === 0x0a || b === 0x0b || b === 0x0c || b === 0x0d;
}

const ascii = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

// The bytes of a code: a byte, or lead * 256 + trail.
export function codeBytes(code) {
  return code > 0xff ? [code >> 8, code & 0xff] : [code];
}

// Shift_JIS text as the screen shows it, by the tool's code point table
// (`glyphs`); a byte that is no character shows as `fault`.
export function decodeText(bytes, glyphs, fault = '?') {
  let text = '';
  for (let i = 0; i < bytes.length;) {
    const pair = i + 1 < bytes.length && isLead(bytes[i]);
    const cp = glyphs[pair ? bytes[i] * 256 + bytes[i + 1] : bytes[i]];
    text += cp >= 0x20 && !(cp >= 0x7f && cp < 0xa0) ? String.fromCharCode(cp) : fault;
    i += pair ? 2 : 1;
  }
  return text;
}

// -------------------------------------------------------------------------
// Lines and words
// -------------------------------------------------------------------------

// A text file as lines without their breaks, with how it broke them.
function splitLines(bytes) {
  const lines = [];
  let crlf = false;
  let start = 0;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] !== 0x0a) continue;
    const cr = i > start && bytes[i - 1] === 0x0d;
    if (lines.length === 0) crlf = cr;
    lines.push(bytes.slice(start, cr ? i - 1 : i));
    start = i + 1;
  }
  const finalBreak = start === bytes.length && bytes.length > 0;
  if (!finalBreak) lines.push(bytes.slice(start));
  return { lines, crlf: lines.length <= 1 && !finalBreak ? true : crlf, finalBreak };
}

function joinLines({ lines, crlf, finalBreak }) {
  const parts = [];
  const brk = ascii(crlf ? '\r\n' : '\n');
  lines.forEach((line, i) => {
    parts.push(line);
    if (i + 1 < lines.length || finalBreak) parts.push(brk);
  });
  return concat(parts);
}

// The words of a record file as the game's loaders take them (runs of
// bytes between blanks), each as { start, end } offsets; with `comments`, a
// word starting with '#' and the rest of its line are skipped, as the
// adventure's placements are read.
export function words(bytes, comments = false) {
  const found = [];
  let i = 0;
  while (i < bytes.length) {
    if (isSpace(bytes[i])) {
      ++i;
      continue;
    }
    if (comments && bytes[i] === 0x23) {
      while (i < bytes.length && bytes[i] !== 0x0a) ++i;
      continue;
    }
    const start = i;
    while (i < bytes.length && !isSpace(bytes[i])) ++i;
    found.push({ start, end: i });
  }
  return found;
}

// A word's number as "%d" reads a whole word, or null.
function wordNumber(bytes, word) {
  const text = String.fromCharCode(...bytes.subarray(word.start, word.end));
  return /^[+-]?[0-9]{1,10}$/.test(text) ? Number(text) : null;
}

function lineBreakOf(bytes) {
  return bytes.includes(0x0d) || bytes.length === 0 ? '\r\n' : '\n';
}

// -------------------------------------------------------------------------
// The world
// -------------------------------------------------------------------------

const parsedAreas = new WeakMap();

export class World {
  constructor(files) {
    this.files = files;  // Map of path to bytes
  }

  static fromList(list) {
    return new World(new Map(list.map((file) => [file.path, file.bytes])));
  }

  // The files by path, as an archive lists them.
  list() {
    return [...this.files.keys()].sort().map((path) => ({ path, bytes: this.files.get(path) }));
  }

  get(path) {
    return this.files.get(path);
  }

  with(path, bytes) {
    const files = new Map(this.files);
    files.set(path, bytes);
    return new World(files);
  }

  // --- Areas -------------------------------------------------------------

  lines(area) {
    const bytes = this.files.get(areaPath(area)) || new Uint8Array(0);
    let parsed = parsedAreas.get(bytes);
    if (!parsed) {
      parsed = splitLines(bytes);
      parsedAreas.set(bytes, parsed);
    }
    return parsed.lines;
  }

  // The glyphs of line y of an area as the screen pairs its bytes: each
  // { x, width, code } (code: a byte, or lead * 256 + trail).
  glyphs(area, y) {
    const line = this.lines(area)[y] || new Uint8Array(0);
    const found = [];
    for (let x = 0; x < line.length && x < AREA_WIDTH;) {
      if (isLead(line[x]) && x + 1 < line.length && isTrail(line[x + 1])) {
        found.push({ x, width: 2, code: line[x] * 256 + line[x + 1] });
        x += 2;
      } else {
        found.push({ x, width: 1, code: line[x] });
        x += 1;
      }
    }
    return found;
  }

  // The glyph that covers cell (x, y), or null on floor past the line's end.
  glyphAt(area, x, y) {
    return this.glyphs(area, y).find((g) => x >= g.x && x < g.x + g.width) || null;
  }

  // Places a code at (x, y) of an area, as typing it over the line would:
  // the line is padded with blanks to its 59 bytes, a double-byte
  // character it cuts into becomes blanks, and the rest stays in place.
  place(area, x, y, code) {
    const bytes = codeBytes(code);
    if (x < 0 || y < 0 || y >= AREA_HEIGHT || x + bytes.length > LINE_BYTES) return this;
    const path = areaPath(area);
    const parsed = splitLines(this.files.get(path) || new Uint8Array(0));
    if (!this.files.has(path)) parsed.finalBreak = true;
    while (parsed.lines.length <= y) parsed.lines.push(new Uint8Array(0));
    const line = Array.from(parsed.lines[y]);
    while (line.length < LINE_BYTES) line.push(BLANK);
    for (let i = 0; i < line.length;) {
      const pair = isLead(line[i]) && i + 1 < line.length && isTrail(line[i + 1]);
      const width = pair ? 2 : 1;
      if (pair && i < x + bytes.length && i + width > x) line[i] = line[i + 1] = BLANK;
      i += width;
    }
    bytes.forEach((b, k) => { line[x + k] = b; });
    parsed.lines[y] = Uint8Array.from(line);
    return this.with(path, joinLines(parsed));
  }

  // Every glyph of the world's areas but the blank, by how often it stands.
  usedCodes() {
    const counts = new Map();
    for (let area = 1; area <= AREAS; ++area) {
      for (let y = 0; y < AREA_HEIGHT; ++y) {
        for (const g of this.glyphs(area, y)) {
          if (g.code !== BLANK) counts.set(g.code, (counts.get(g.code) || 0) + 1);
        }
      }
    }
    return [...counts.entries()].sort((a, b) => b[1] - a[1]).map(([code]) => code);
  }

  // --- Record files --------------------------------------------------------

  // The bytes of a record file's field (its word), or null past its words.
  field(path, index) {
    const bytes = this.files.get(path);
    if (!bytes) return null;
    const word = words(bytes)[index];
    return word ? bytes.slice(word.start, word.end) : null;
  }

  number(path, index) {
    const bytes = this.files.get(path);
    if (!bytes) return null;
    const word = words(bytes)[index];
    return word ? wordNumber(bytes, word) : null;
  }

  // Replaces a field's word with `value` (bytes, or a number), leaving the
  // file's layout as it is; past its last word, the missing fields are
  // added as 0, each on a line of its own.
  setField(path, index, value) {
    const text = typeof value === 'number' ? ascii(String(value)) : value;
    const bytes = this.files.get(path) || new Uint8Array(0);
    const found = words(bytes);
    if (index < found.length) {
      const word = found[index];
      return this.with(path, concat([bytes.subarray(0, word.start), text, bytes.subarray(word.end)]));
    }
    const brk = ascii(lineBreakOf(bytes));
    const parts = [bytes];
    if (bytes.length > 0 && bytes[bytes.length - 1] !== 0x0a) parts.push(brk);
    for (let i = found.length; i < index; ++i) parts.push(ascii('0'), brk);
    parts.push(text, brk);
    return this.with(path, concat(parts));
  }

  // The hero's start [x, y] in the start area, counted from 0, or null.
  hero() {
    const x = this.number(HERO, HERO_X_FIELD);
    const y = this.number(HERO, HERO_Y_FIELD);
    return x === null || y === null ? null : [x, y];
  }

  setHero(x, y) {
    return this.setField(HERO, HERO_X_FIELD, x).setField(HERO, HERO_Y_FIELD, y);
  }

  // A placement of the map info file as [area, x, y], x and y counted from
  // 0, or null when its numbers are not all there.
  placement(first) {
    const values = [0, 1, 2].map((i) => this.number(MAP_INFO, first + i));
    if (values.includes(null)) return null;
    return [values[0], values[1] - 1, values[2] - 1];
  }

  setPlacement(first, area, x, y) {
    return this.setField(MAP_INFO, first, area).setField(MAP_INFO, first + 1, x + 1)
      .setField(MAP_INFO, first + 2, y + 1);
  }

  // An enemy kind's symbol, as bytes (empty without its file).
  symbol(kind) {
    return this.field(enemyPath(kind), ENEMY_SYMBOL_FIELD) || new Uint8Array(0);
  }

  // --- The adventure's placements ------------------------------------------

  // Its entries as its loader takes them, each { kind, area, x, y, start,
  // end } with x and y counted from 0 and the entry's bytes start to end;
  // reading stops where a number is due and none is.
  enemies() {
    const bytes = this.files.get(PLACEMENTS);
    if (!bytes) return [];
    const found = words(bytes, true);
    const entries = [];
    for (let i = 0; i + 3 < found.length; i += 4) {
      const numbers = [1, 2, 3].map((k) => wordNumber(bytes, found[i + k]));
      if (numbers.includes(null)) break;
      entries.push({
        kind: String.fromCharCode(...bytes.subarray(found[i].start, found[i].end)),
        area: numbers[0],
        x: numbers[1] - 1,
        y: numbers[2] - 1,
        start: found[i].start,
        end: found[i + 3].end,
      });
    }
    return entries;
  }

  // Adds an entry on a line of its own, making the file when the world has
  // none (the adventure then places these instead of its default enemies).
  addEnemy(kind, area, x, y) {
    const existing = this.files.get(PLACEMENTS);
    const bytes = existing || ascii('# The adventure\'s enemies: KIND AREA X Y, x and y counted from 1.\r\n');
    const brk = ascii(lineBreakOf(bytes));
    const parts = [bytes];
    if (bytes.length > 0 && bytes[bytes.length - 1] !== 0x0a) parts.push(brk);
    parts.push(ascii(`${kind} ${area} ${x + 1} ${y + 1}`), brk);
    return this.with(PLACEMENTS, concat(parts));
  }

  // Takes an entry out, and its line when nothing else is left on it.
  removeEnemy(entry) {
    const bytes = this.files.get(PLACEMENTS);
    let start = entry.start;
    let end = entry.end;
    let lineStart = start;
    while (lineStart > 0 && bytes[lineStart - 1] !== 0x0a) --lineStart;
    let lineEnd = end;
    while (lineEnd < bytes.length && bytes[lineEnd] !== 0x0a) ++lineEnd;
    const blank = (from, to) => bytes.subarray(from, to).every(isSpace);
    if (blank(lineStart, start) && blank(end, lineEnd)) {
      start = lineStart;
      end = Math.min(lineEnd + 1, bytes.length);
    }
    return this.with(PLACEMENTS, concat([bytes.subarray(0, start), bytes.subarray(end)]));
  }

  // The entry whose two cells cover (x, y) of the area.
  enemyAt(area, x, y) {
    return this.enemies().find((e) => e.area === area && e.y === y && (x === e.x || x === e.x + 1));
  }
}
