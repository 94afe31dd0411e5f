// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The row painter. Consoles disagree on where text lands after a full-width
// character written at a position (Wine's terminal console counts it as one
// cell), but every one of them lines up a row written whole from column 0.
// So a row that changed is sent whole, each character in the form that takes
// exactly the columns it has in the emulated buffer.
//
// Each row also starts a write of its own. Wine's terminal console redraws
// the rectangle a write touched, so a write that ran on past a line break
// into the next row's first cells made it send that whole next row as it
// stood before (stale cells included), and the write after, on the same row,
// then moved back over full-width characters it counts as one column: the
// rest of the row landed shifted right. Writes that each stay on one row and
// go on exactly where the one before ended never need such a move.
#include "windows/row_painter.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "console/code_points.h"
#include "console/shift_jis.h"

namespace {

constexpr wchar_t kBlank = L' ';
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kLastPrintable = 0x7E;
// Half-width katakana 0xA1-0xDF are U+FF61-U+FF9F in the same order.
constexpr uint8_t kFirstKana = 0xA1;
constexpr wchar_t kFirstKanaCodePoint = 0xFF61;
constexpr uint16_t kNoteAttribute = 7;
constexpr uint16_t kColourMask = 0xFF;
// A kind no buffer cell has: marks a shown cell as unknown, so it differs from any.
constexpr uint8_t kUnknownKind = 0xFF;
constexpr uint8_t kCellsUnknown = 0;

void ForgetShown(RowPainter& p) {
  for (auto& row : p.shown) {
    for (auto& cell : row) cell = ScreenCell{0, kUnknownKind, 0};
  }
}

constexpr int kTextCapacity = kScreenRows * (kScreenColumns + kRowBreakUnits);
constexpr int kRunCapacity = kScreenRows * kScreenColumns;

void StartPaint(ConsolePaint& paint) {
  paint.length = 0;
  paint.runCount = 0;
  paint.blockCount = 0;
}

// A run goes on while the attribute stays, never past the end of its row.
void Put(ConsolePaint& paint, wchar_t unit, uint16_t attribute) {
  if (paint.length >= kTextCapacity || paint.blockCount == 0) return;
  attribute &= kColourMask;
  RowBlock& block = paint.blocks[paint.blockCount - 1];
  const bool rowStart = paint.length > 0 && paint.text[paint.length - 1] == L'\n';
  if (block.runCount == 0 || rowStart || paint.runs[paint.runCount - 1].attribute != attribute) {
    if (paint.runCount >= kRunCapacity) return;
    paint.runs[paint.runCount++] =
        AttributeRun{attribute, static_cast<uint16_t>(paint.length), static_cast<uint16_t>(0)};
    ++block.runCount;
  }
  paint.text[paint.length++] = unit;
  ++paint.runs[paint.runCount - 1].length;
}

// Row y starts a block at its column 0, or, right below the row painted
// last, goes on in that block after a line break. The break's units end the
// run before them (the attribute of a line break shows nowhere), and the row
// starts a run of its own.
void StartRow(ConsolePaint& paint, int y, bool belowLast) {
  if (belowLast && paint.blockCount > 0 && paint.blocks[paint.blockCount - 1].runCount > 0 &&
      paint.length + kRowBreakUnits <= kTextCapacity) {
    paint.text[paint.length++] = L'\r';
    paint.text[paint.length++] = L'\n';
    paint.runs[paint.runCount - 1].length += kRowBreakUnits;
    return;
  }
  paint.blocks[paint.blockCount++] =
      RowBlock{static_cast<int16_t>(y), static_cast<uint16_t>(paint.runCount), 0};
}

// The cells the console gives a character that is neither wide nor narrow
// everywhere, asked once and then remembered.
int AmbiguousCells(RowPainter& p, wchar_t character) {
  uint8_t& known = p.cells[character];
  if (known == kCellsUnknown) known = p.measure(character, p.measureContext) >= 2 ? 2 : 1;
  return known;
}

// A double-byte character in two columns: wide ones as they are, others
// followed by a blank where the console gives them one cell, and the
// placeholder twice for bytes that are no character.
void PutDouble(RowPainter& p, ConsolePaint& paint, const ScreenCell& lead,
               const ScreenCell& trail) {
  wchar_t character = DoubleByteCharacter(lead.byte, trail.byte);
  if (character == 0) {
    Put(paint, kPlaceholderCharacter, lead.attribute);
    Put(paint, kPlaceholderCharacter, lead.attribute);
    return;
  }
  Put(paint, character, lead.attribute);
  if (!IsWideCodePoint(character) && AmbiguousCells(p, character) < 2) {
    Put(paint, kBlank, lead.attribute);
  }
}

}  // namespace

wchar_t SingleByteCharacter(uint8_t b) {
  if (b >= kFirstPrintable && b <= kLastPrintable) return static_cast<wchar_t>(b);
  if (IsShiftJisKana(b)) return static_cast<wchar_t>(kFirstKanaCodePoint + (b - kFirstKana));
  return kPlaceholderCharacter;
}

wchar_t DoubleByteCharacter(uint8_t lead, uint8_t trail) {
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  wchar_t character = 0;
  int converted =
      MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, bytes, 2, &character, 1);
  if (converted != 1 || IsControlCodePoint(character)) return 0;
  return character;
}

void OpenRowPainter(RowPainter& p, MeasureCells measure, void* context) {
  p.measure = measure;
  p.measureContext = context;
  std::memset(p.cells, kCellsUnknown, sizeof p.cells);
  p.minColumns = kMinScreenColumns;
  p.minRows = kMinScreenRows;
  ResizeRowPainter(p, kScreenColumns, kScreenRows);
}

void RequireRowPainterSize(RowPainter& p, int columns, int rows) {
  p.minColumns = columns > kMinScreenColumns ? columns : kMinScreenColumns;
  p.minRows = rows > kMinScreenRows ? rows : kMinScreenRows;
  ForgetShown(p);
}

void ResizeRowPainter(RowPainter& p, int columns, int rows) {
  p.columns = columns;
  p.rows = rows;
  ForgetShown(p);
}

bool ConsoleTooSmall(const RowPainter& p) { return p.columns < p.minColumns || p.rows < p.minRows; }

bool PaintScreen(RowPainter& p, const ScreenBuffer& screen, ConsolePaint& paint) {
  StartPaint(paint);
  const int width = p.columns < kScreenColumns ? p.columns : kScreenColumns;
  const int height = p.rows < kScreenRows ? p.rows : kScreenRows;
  bool belowLast = false;
  for (int y = 0; y < height; ++y) {
    const ScreenCell* cells = screen.cells[y];
    bool changed = false;
    for (int x = 0; x < width && !changed; ++x) changed = CellsDiffer(p.shown[y][x], cells[x]);
    if (!changed) {
      belowLast = false;
      continue;
    }
    StartRow(paint, y, belowLast);
    belowLast = true;
    for (int x = 0; x < width;) {
      const ScreenCell& cell = cells[x];
      bool pair =
          cell.kind == kCellLead && x + 1 < kScreenColumns && cells[x + 1].kind == kCellTrail;
      if (!pair) {
        // A lone half of a double-byte character shows as the placeholder.
        wchar_t single =
            cell.kind == kCellSingle ? SingleByteCharacter(cell.byte) : kPlaceholderCharacter;
        Put(paint, single, cell.attribute);
        ++x;
      } else if (x + 1 >= width) {
        Put(paint, kBlank, cell.attribute);  // only the left half fits in the window
        ++x;
      } else {
        PutDouble(p, paint, cell, cells[x + 1]);
        x += 2;
      }
    }
    std::memcpy(p.shown[y], cells, sizeof(ScreenCell) * width);
  }
  return paint.blockCount > 0;
}

void PaintNote(const RowPainter& p, ConsolePaint& paint) {
  StartPaint(paint);
  char lines[3][64];
  std::snprintf(lines[0], sizeof lines[0], "Please enlarge the console window");
  std::snprintf(lines[1], sizeof lines[1], "to at least %d x %d.", p.minColumns, p.minRows);
  std::snprintf(lines[2], sizeof lines[2], "It is now %d x %d.", p.columns, p.rows);
  for (int y = 0; y < 3 && y < p.rows; ++y) {
    StartRow(paint, y, y > 0);
    for (int i = 0; lines[y][i] != '\0' && i < p.columns; ++i) {
      Put(paint, static_cast<wchar_t>(lines[y][i]), kNoteAttribute);
    }
  }
}
