// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world editor's list of the check's problems: each in the tool's own
// words and place ("path:line:column: error: message"), its consequences
// folded under it as notes, the totals above. Choosing one (click, or Enter
// on it) tells the editor, which moves the cursor to its cell. The tool's
// text is shown as text, never as markup.
export class ReportList {
  // `events` has choose(item).
  constructor({ list, summary, events }) {
    this.list = list;
    this.summary = summary;
    this.events = events;
    this.items = [];
  }

  // Shows the check's answer (world_page.h), and how long it took.
  show(answer) {
    this.items = answer.items || [];
    const took = answer.milliseconds === undefined ? '' : `, checked in ${answer.milliseconds.toFixed(1)} ms`;
    this.summary.textContent = answer.failure ? answer.failure : `${answer.summary}${took}`;
    this.summary.dataset.errors = String(answer.errors || 0);
    const rows = this.items.map((item, index) => this.row(item, index));
    this.list.replaceChildren(...rows);
  }

  row(item, index) {
    const row = document.createElement('li');
    row.className = item.severity;
    const line = document.createElement('button');
    line.type = 'button';
    line.className = 'problem';
    line.dataset.index = String(index);
    line.textContent = item.line;
    line.addEventListener('click', () => this.events.choose(item));
    row.append(line);
    if (item.notes && item.notes.length > 0) {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = item.notes.length === 1 ? '1 note' : `${item.notes.length} notes`;
      const notes = document.createElement('ul');
      for (const note of item.notes) {
        const entry = document.createElement('li');
        const text = document.createElement('button');
        text.type = 'button';
        text.className = 'note';
        text.textContent = note.line;
        text.addEventListener('click', () => this.events.choose(note));
        entry.append(text);
        notes.append(entry);
      }
      details.append(summary, notes);
      row.append(details);
    }
    return row;
  }

  // The places to mark on the map: every problem and note with a cell.
  marks() {
    const found = [];
    for (const item of this.items) {
      if (item.area > 0) found.push({ area: item.area, x: item.x, y: item.y, severity: item.severity });
      for (const note of item.notes || []) {
        if (note.area > 0) found.push({ area: note.area, x: note.x, y: note.y, severity: 'note' });
      }
    }
    return found;
  }

  // The first errors, as check writes them, for a refusal to play.
  firstErrors(count) {
    return this.items.filter((item) => item.severity === 'error').slice(0, count).map((item) => item.line);
  }
}
