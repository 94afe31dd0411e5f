// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world editor's palette and forms. The palette holds the world's own
// glyphs, the usual walls, any character typed, the floor, and the
// placements (the hero's start, the Queen, the King, the gate, the
// adventure's enemies); a choice is the brush that clicking or dragging
// paints. The forms edit the records the game reads (the hero, the six
// enemy kinds, the five abilities, the map's placements), each field with
// its range beside it as the game's loaders take it. Every text from the
// world is shown as text, never as markup.
import {
  ABILITIES, ENEMY_KINDS, HERO, MAP_INFO, abilityPath, codeBytes, decodeText, enemyPath,
} from './world_model.js';

// The walls every world may want, as code page 932 codes: ＃ 木 水 山 門 ■.
export const USUAL_CODES = [0x8194, 0x96d8, 0x9085, 0x8e52, 0x96e5, 0x81a1];

// The placements, each with the key that picks it (with Alt).
export const PLACEMENTS = [
  { id: 'hero', label: 'Hero\'s start', key: 'H' },
  { id: 'Queen', label: 'Queen', key: 'Q' },
  { id: 'King', label: 'King', key: 'K' },
  { id: 'gate', label: 'Gate', key: 'G' },
  { id: 'Pawn', label: 'Pawn', key: 'P' },
  { id: 'Knight', label: 'Knight', key: 'N' },
  { id: 'Bishop', label: 'Bishop', key: 'B' },
  { id: 'Rook', label: 'Rook', key: 'R' },
  { id: 'Herb', label: 'Herb', key: 'E' },
];

// What each record field is, for its label.
const MEANINGS = {
  name: 'name',
  'stats[0]': 'maximum hit points',
  'stats[1]': 'attack',
  'stats[2]': 'defense',
  'stats[3]': 'spare',
  'stats[4]': 'toughness',
  'stats[5]': 'spare',
  nextLevelExp: 'experience to the next level',
  exp: 'experience',
  level: 'level',
  x: 'start column, from 0',
  y: 'start row, from 0',
  symbol: 'symbol on the map',
  power: 'power',
  bonus: 'bonus',
};

export class Palette {
  // `tool` gives glyphs and encode; `events` has choose(brush) and
  // setField(path, index, value) where value is bytes or a number.
  constructor({ palette, records, tool, events }) {
    this.element = palette;
    this.records = records;
    this.tool = tool;
    this.events = events;
    this.typed = [];
    this.brush = { kind: 'glyph', code: USUAL_CODES[0] };
  }

  character(code) {
    const cp = this.tool.glyphs[code];
    return cp ? String.fromCharCode(cp) : '?';
  }

  // A character typed becomes one of the palette's glyphs.
  remember(code) {
    if (!this.typed.includes(code) && !USUAL_CODES.includes(code)) this.typed.push(code);
  }

  choose(brush) {
    this.brush = brush;
    this.events.choose(brush);
  }

  // Draws the palette for the world's glyphs, the chosen brush marked.
  draw(world) {
    const codes = [...USUAL_CODES];
    for (const code of [...world.usedCodes(), ...this.typed]) if (!codes.includes(code)) codes.push(code);
    const buttons = [];
    const button = (text, title, brush) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = text;
      b.title = title;
      b.setAttribute('aria-pressed', String(sameBrush(brush, this.brush)));
      b.addEventListener('click', () => this.choose(brush));
      buttons.push(b);
    };
    button('floor', 'Floor (Space)', { kind: 'glyph', code: 0x20 });
    for (const code of codes.slice(0, 40)) {
      const text = this.character(code);
      button(text, `${text}: type it to place it`, { kind: 'glyph', code });
    }
    for (const p of PLACEMENTS) button(p.label, `${p.label} (Alt+${p.key})`, { kind: 'placement', id: p.id });
    button('Remove enemy', 'Remove the enemy or herb here (Alt+X)', { kind: 'placement', id: 'remove' });
    this.element.replaceChildren(...buttons);
  }

  // --- Forms ---------------------------------------------------------------

  // Draws the forms for `world` with the loaders' `fields` (the tool's
  // WorldPageFields), keeping the field that has the focus as it is.
  drawForms(world, fields) {
    const focused = document.activeElement && document.activeElement.dataset &&
      document.activeElement.dataset.field;
    const sections = [
      ['The hero', HERO],
      ...ENEMY_KINDS.map((kind) => [`The ${kind}`, enemyPath(kind)]),
      ...ABILITIES.map((name) => [`Ability ${name}`, abilityPath(name)]),
      ['The Queen, the King and the gate', MAP_INFO],
    ];
    const parts = [];
    for (const [title, path] of sections) {
      const list = fields[path];
      if (!list) continue;
      const details = document.createElement('details');
      details.dataset.path = path;
      if (this.records.querySelector(`details[data-path="${CSS.escape(path)}"][open]`)) details.open = true;
      const summary = document.createElement('summary');
      summary.textContent = title;
      details.append(summary);
      list.forEach((field, index) => {
        if (/^(valueA|valueB|valueC|valueD|misc\[)/.test(field.name)) return;  // unused by the game
        details.append(this.fieldRow(world, path, index, field, `${path}#${index}`));
      });
      parts.push(details);
    }
    if (focused && this.records.querySelector(`[data-field="${CSS.escape(focused)}"]`)) return;
    this.records.replaceChildren(...parts);
  }

  fieldRow(world, path, index, field, id) {
    const label = document.createElement('label');
    label.className = 'field';
    const name = document.createElement('span');
    name.textContent = `${field.name}${MEANINGS[field.name] && MEANINGS[field.name] !== field.name ? ` (${MEANINGS[field.name]})` : ''}`;
    const input = document.createElement('input');
    input.dataset.field = id;
    const range = document.createElement('span');
    range.className = 'range';
    const problem = document.createElement('span');
    problem.className = 'problem';
    problem.setAttribute('aria-live', 'polite');
    if (field.number) {
      input.type = 'number';
      input.min = String(field.least);
      input.max = String(field.most);
      const value = world.number(path, index);
      input.value = value === null ? '' : String(value);
      range.textContent = `${field.least} to ${field.most}`;
    } else {
      input.type = 'text';
      const bytes = world.field(path, index);
      input.value = bytes ? decodeText(bytes, this.tool.glyphs) : '';
      range.textContent = `at most ${field.size - 1} bytes, no blanks`;
    }
    input.addEventListener('change', () => {
      problem.textContent = '';
      if (field.number) {
        if (!/^-?[0-9]+$/.test(input.value)) {
          problem.textContent = 'a whole number is due';
          return;
        }
        this.events.setField(path, index, Number(input.value));
        return;
      }
      const bytes = this.encode(input.value);
      if (typeof bytes === 'string') {
        problem.textContent = bytes;
        return;
      }
      this.events.setField(path, index, Uint8Array.from(bytes));
    });
    label.append(name, input, range, problem);
    return label;
  }

  // A field's text in code page 932, or why it cannot be one.
  encode(text) {
    if (text.length === 0) return 'a name is due';
    const bytes = [];
    for (const c of text) {
      if (/\s/.test(c)) return 'no blanks: the game reads a name as one word';
      const code = this.tool.encode(c.codePointAt(0));
      if (code === 0) return `'${c}' has no Shift_JIS form`;
      bytes.push(...codeBytes(code));
    }
    return bytes;
  }
}

function sameBrush(a, b) {
  return a.kind === b.kind && a.code === b.code && a.id === b.id;
}
