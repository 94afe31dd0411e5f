// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world editor's view of the map: the whole 3 x 3 world at a glance and
// one area large, drawn as the game draws it (a double-byte glyph over two
// cells, one-byte ASCII over one), with the hero's start, the Queen, the
// King, the gate, the adventure's enemies, the check's problems where they
// stand, the cursor, and, when asked, the hero's reach shaded. Pointers
// (mouse, pen, touch) paint by clicking or dragging; the view only tells the
// editor where, and draws what the editor gives it.
import {
  AREAS, AREAS_PER_BAND, AREA_HEIGHT, AREA_WIDTH, BLANK, GATE_FIELDS, KING_FIELDS, QUEEN_FIELDS,
  START_AREA, decodeText,
} from './world_model.js';

// Monospace fonts with Japanese, as the game's page uses.
const FONTS = [
  '"BIZ UDGothic"', '"MS Gothic"', '"Osaka-Mono"', '"Noto Sans Mono CJK JP"', '"IPAGothic"',
  'monospace',
].join(', ');

const CELL_WIDTH = 11;
const CELL_HEIGHT = 22;
// The overview: a double-byte glyph is a square of 4 by 4 pixels.
const SMALL_WIDTH = 2;
const SMALL_HEIGHT = 4;

const COLOURS = {
  floor: '#000000',
  glyph: '#c0c0c0',
  marker: '#ffffff',
  enemy: '#ff66ff',
  herb: '#33dd33',
  hero: '#ffff00',
  gate: '#ff3333',
  shut: 'rgba(22, 163, 74, 0.35)',
  open: 'rgba(37, 99, 235, 0.4)',
  error: '#ff4040',
  warning: '#ffb000',
  note: '#7aa7ff',
  cursor: '#ffff66',
  area: '#4f7cff',
};

// The colour a glyph gets in the overview, where glyphs are too small to read.
function smallColour(code, glyphs) {
  const character = String.fromCharCode(glyphs[code] || 0x3f);
  if ('木森林'.includes(character)) return '#2f8f3f';
  if ('水〜～川'.includes(character)) return '#3a6fd8';
  if ('山岩'.includes(character)) return '#9a6b3f';
  if (character === '門') return '#d04040';
  return '#a0a0a0';
}

export class GridView {
  // `glyphs` is the tool's code point table; `events` has paintStart(area,
  // x, y), paintMove(area, x, y), paintEnd() and chooseArea(area, x, y).
  constructor({ overview, area, glyphs, events }) {
    this.overview = overview;
    this.canvas = area;
    this.glyphs = glyphs;
    this.events = events;
    this.state = null;
    this.canvas.width = AREA_WIDTH * CELL_WIDTH;
    this.canvas.height = AREA_HEIGHT * CELL_HEIGHT;
    this.overview.width = AREAS_PER_BAND * AREA_WIDTH * SMALL_WIDTH;
    this.overview.height = AREAS_PER_BAND * AREA_HEIGHT * SMALL_HEIGHT;
    this.listen();
  }

  // The cell under a pointer event on the large view, or null outside it.
  cellOf(event) {
    const box = this.canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) / box.width) * AREA_WIDTH);
    const y = Math.floor(((event.clientY - box.top) / box.height) * AREA_HEIGHT);
    if (x < 0 || y < 0 || x >= AREA_WIDTH || y >= AREA_HEIGHT) return null;
    return [x, y];
  }

  listen() {
    let painting = false;
    let last = null;
    // A fast drag's moves skip cells: every cell on the way is painted.
    const at = (event, start) => {
      const cell = this.cellOf(event);
      if (!cell || !this.state) return;
      if (start) {
        last = cell;
        this.events.paintStart(this.state.area, ...cell);
        return;
      }
      const steps = Math.max(Math.abs(cell[0] - last[0]), Math.abs(cell[1] - last[1]));
      for (let i = 1; i <= steps; ++i) {
        const x = Math.round(last[0] + ((cell[0] - last[0]) * i) / steps);
        const y = Math.round(last[1] + ((cell[1] - last[1]) * i) / steps);
        this.events.paintMove(this.state.area, x, y);
      }
      last = cell;
    };
    this.canvas.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      this.canvas.setPointerCapture(event.pointerId);
      painting = true;
      at(event, true);
    });
    this.canvas.addEventListener('pointermove', (event) => {
      if (painting) at(event, false);
    });
    const end = () => {
      if (!painting) return;
      painting = false;
      this.events.paintEnd();
    };
    this.canvas.addEventListener('pointerup', end);
    this.canvas.addEventListener('pointercancel', end);
    this.overview.addEventListener('click', (event) => {
      const box = this.overview.getBoundingClientRect();
      const column = Math.floor(((event.clientX - box.left) / box.width) * AREAS_PER_BAND * AREA_WIDTH);
      const row = Math.floor(((event.clientY - box.top) / box.height) * AREAS_PER_BAND * AREA_HEIGHT);
      const area = Math.floor(row / AREA_HEIGHT) * AREAS_PER_BAND + Math.floor(column / AREA_WIDTH) + 1;
      if (area >= 1 && area <= AREAS) this.events.chooseArea(area, column % AREA_WIDTH, row % AREA_HEIGHT);
    });
  }

  // Draws `state`: { world, area, cursor: [x, y], reach (the check's digits
  // or null), shading (bool), problems: [{ area, x, y, severity }] }.
  draw(state) {
    this.state = state;
    this.drawArea(state);
    this.drawOverview(state);
  }

  character(code) {
    if (code === BLANK) return ' ';
    const cp = this.glyphs[code];
    if (!cp || cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) return null;  // no character: shown as a fault
    return String.fromCharCode(cp);
  }

  // Where the markers stand in an area: [{ x, y, width, text, colour }].
  markers(world, area) {
    const found = [];
    const symbol = (kind) => decodeText(world.symbol(kind), this.glyphs);
    const hero = world.hero();
    if (area === START_AREA && hero) found.push({ x: hero[0], y: hero[1], width: 2, text: '●', colour: COLOURS.hero });
    for (const [first, kind] of [[QUEEN_FIELDS, 'Queen'], [KING_FIELDS, 'King']]) {
      const place = world.placement(first);
      if (place && place[0] === area) found.push({ x: place[1], y: place[2], width: 2, text: symbol(kind), colour: COLOURS.marker });
    }
    // A herb's place is drawn as the adventure draws a herb.
    for (const enemy of world.enemies()) {
      if (enemy.area !== area) continue;
      const herb = enemy.kind === 'Herb';
      found.push({ x: enemy.x, y: enemy.y, width: 2, text: herb ? '草' : symbol(enemy.kind),
        colour: herb ? COLOURS.herb : COLOURS.enemy });
    }
    return found;
  }

  drawArea({ world, area, cursor, reach, shading, problems }) {
    const context = this.canvas.getContext('2d');
    context.fillStyle = COLOURS.floor;
    context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    if (shading && reach) {
      for (let y = 0; y < AREA_HEIGHT; ++y) {
        for (let x = 0; x < AREA_WIDTH; ++x) {
          const phase = reach[((area - 1) * AREA_HEIGHT + y) * AREA_WIDTH + x];
          if (phase === '0') continue;
          context.fillStyle = phase === '1' ? COLOURS.shut : COLOURS.open;
          context.fillRect(x * CELL_WIDTH, y * CELL_HEIGHT, CELL_WIDTH, CELL_HEIGHT);
        }
      }
    }
    context.font = `${CELL_HEIGHT - 4}px ${FONTS}`;
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    for (let y = 0; y < AREA_HEIGHT; ++y) {
      for (const g of world.glyphs(area, y)) {
        if (g.code === BLANK) continue;
        const text = this.character(g.code);
        const left = g.x * CELL_WIDTH;
        const top = y * CELL_HEIGHT;
        if (text === null) {
          context.fillStyle = COLOURS.error;
          context.fillRect(left + 2, top + 2, g.width * CELL_WIDTH - 4, CELL_HEIGHT - 4);
          continue;
        }
        context.fillStyle = COLOURS.glyph;
        context.fillText(text, left + (g.width * CELL_WIDTH) / 2, top + CELL_HEIGHT / 2 + 1);
      }
    }
    const gate = world.placement(GATE_FIELDS);
    if (gate && gate[0] === area) {
      context.strokeStyle = COLOURS.gate;
      context.setLineDash([5, 3]);
      context.lineWidth = 2;
      context.strokeRect(gate[1] * CELL_WIDTH + 1, 1, 10 * CELL_WIDTH - 2, 2 * CELL_HEIGHT - 2);
      context.setLineDash([]);
    }
    for (const m of this.markers(world, area)) {
      context.fillStyle = COLOURS.floor;
      context.fillRect(m.x * CELL_WIDTH, m.y * CELL_HEIGHT, m.width * CELL_WIDTH, CELL_HEIGHT);
      context.fillStyle = m.colour;
      context.fillText(m.text, (m.x + m.width / 2) * CELL_WIDTH, m.y * CELL_HEIGHT + CELL_HEIGHT / 2 + 1);
    }
    context.lineWidth = 2;
    for (const p of problems) {
      if (p.area !== area) continue;
      context.strokeStyle = COLOURS[p.severity] || COLOURS.error;
      context.strokeRect(p.x * CELL_WIDTH + 1, p.y * CELL_HEIGHT + 1, CELL_WIDTH * 2 - 2, CELL_HEIGHT - 2);
    }
    const under = world.glyphAt(area, cursor[0], cursor[1]);
    const width = under && under.width === 2 ? 2 : 1;
    const left = under && under.width === 2 ? under.x : cursor[0];
    context.strokeStyle = COLOURS.cursor;
    context.lineWidth = 3;
    context.strokeRect(left * CELL_WIDTH + 1.5, cursor[1] * CELL_HEIGHT + 1.5,
      width * CELL_WIDTH - 3, CELL_HEIGHT - 3);
  }

  drawOverview({ world, area: current, cursor, reach, shading, problems }) {
    const context = this.overview.getContext('2d');
    context.fillStyle = COLOURS.floor;
    context.fillRect(0, 0, this.overview.width, this.overview.height);
    for (let area = 1; area <= AREAS; ++area) {
      const left = ((area - 1) % AREAS_PER_BAND) * AREA_WIDTH;
      const top = Math.floor((area - 1) / AREAS_PER_BAND) * AREA_HEIGHT;
      const cell = (x, y, w, colour) => {
        context.fillStyle = colour;
        context.fillRect((left + x) * SMALL_WIDTH, (top + y) * SMALL_HEIGHT, w * SMALL_WIDTH, SMALL_HEIGHT);
      };
      if (shading && reach) {
        for (let y = 0; y < AREA_HEIGHT; ++y) {
          for (let x = 0; x < AREA_WIDTH; ++x) {
            const phase = reach[((area - 1) * AREA_HEIGHT + y) * AREA_WIDTH + x];
            if (phase !== '0') cell(x, y, 1, phase === '1' ? COLOURS.shut : COLOURS.open);
          }
        }
      }
      for (let y = 0; y < AREA_HEIGHT; ++y) {
        for (const g of world.glyphs(area, y)) {
          if (g.code !== BLANK) cell(g.x, y, g.width, smallColour(g.code, this.glyphs));
        }
      }
      for (const m of this.markers(world, area)) cell(m.x, m.y, m.width, m.colour);
      for (const p of problems) if (p.area === area) cell(p.x, p.y, 2, COLOURS[p.severity] || COLOURS.error);
    }
    const left = ((current - 1) % AREAS_PER_BAND) * AREA_WIDTH * SMALL_WIDTH;
    const top = Math.floor((current - 1) / AREAS_PER_BAND) * AREA_HEIGHT * SMALL_HEIGHT;
    context.strokeStyle = COLOURS.area;
    context.lineWidth = 2;
    context.strokeRect(left + 1, top + 1, AREA_WIDTH * SMALL_WIDTH - 2, AREA_HEIGHT * SMALL_HEIGHT - 2);
    context.fillStyle = COLOURS.cursor;
    context.fillRect(left + cursor[0] * SMALL_WIDTH, top + cursor[1] * SMALL_HEIGHT, SMALL_WIDTH * 2, SMALL_HEIGHT);
  }
}
