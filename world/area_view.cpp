// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Area and scroll-frame drawing from the world grid.
#include "world/area_view.h"

#include <algorithm>

#include "characters/hero.h"
#include "console/console.h"
#include "console/shift_jis.h"
#include "world/world_grid.h"

namespace {

// A row of the window as text: 60 bytes and the terminating NUL. A NUL in the
// grid ends the line early, as it would any text.
struct Line {
  char bytes[kAreaWidth + 1];
};

// The blank row written below the window during vertical scrolls.
constexpr char kBlankRow[] = "                                                            ";
static_assert(sizeof kBlankRow == kAreaWidth + 1);

int32_t CurrentRowBase() { return ((gHero.area - 1) / kAreasPerBand) * kAreaHeight; }
int32_t CurrentColumnBase() { return ((gHero.area - 1) % kAreasPerBand) * kAreaWidth; }

// Copies 60 cells in the grid's row order starting at flat index `first`.
// Cells before the grid's first or after its last read as blanks (only an
// area number outside 1..9 could reach them).
void CopyLine(Line& line, int32_t first) {
  for (int i = 0; i < kAreaWidth; ++i) {
    int32_t index = first + i;
    line.bytes[i] = (index >= 0 && index < kWorldCells) ? static_cast<char>(gWorldGrid[index])
                                                        : static_cast<char>(kFreeCell);
  }
  line.bytes[kAreaWidth] = '\0';
}

void WriteLine(const Line& line) { PutLine(line.bytes); }

// The grid's rows run on from one area to the next, so every area row is a
// run of 60 cells starting at a multiple of 60: the one that holds `index`.
int32_t AreaRowStart(int32_t index) {
  const int32_t start = index - index % kAreaWidth;
  return index < start ? start - kAreaWidth : start;
}

// Copies the cells from..to-1 of an area row, decoded from the row's first
// cell as the screen decodes the whole row; a two-byte glyph with a half
// outside from..to gives a blank for the half inside.
void CopyWholeGlyphs(const Line& row, int from, int to, Line& part) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(row.bytes);
  int n = 0;
  for (int i = 0; i < kAreaWidth;) {
    const int width = IsShiftJisPairAt(bytes, kAreaWidth, i) ? 2 : 1;
    const bool whole = i >= from && i + width <= to;
    for (int k = std::max(i, from); k < std::min(i + width, to); ++k) {
      part.bytes[n++] = whole ? row.bytes[k] : static_cast<char>(kFreeCell);
    }
    i += width;
  }
  part.bytes[n] = '\0';
}

}  // namespace

// The area itself is the horizontal scroll's frame with no shift.
void DrawArea() { DrawAreaShiftedColumns(0); }

void DrawAreaShiftedColumns(int16_t a) {
  const int32_t rowBase = CurrentRowBase();
  const int32_t columnBase = CurrentColumnBase();
  Line line;
  for (int32_t r = rowBase; r < rowBase + kAreaHeight; ++r) {
    CopyLine(line, r * kWorldColumns + columnBase + a);
    WriteLine(line);
  }
}

void DrawAreaShiftedColumnsWhole(int16_t a) {
  const int32_t rowBase = CurrentRowBase();
  const int32_t columnBase = CurrentColumnBase();
  Line row;
  Line part;
  for (int y = 0; y < kAreaHeight; ++y) {
    const int32_t first = (rowBase + y) * kWorldColumns + columnBase + a;
    const int32_t end = first + kAreaWidth;
    // One or two areas' rows; each part is written on its own, so the
    // screen never reads a glyph across the seam.
    for (int32_t start = AreaRowStart(first); start < end; start += kAreaWidth) {
      CopyLine(row, start);
      const int32_t from = std::max(first, start);
      CopyWholeGlyphs(row, from - start, std::min(end, start + kAreaWidth) - start, part);
      if (MoveCursorTo(from - first, y)) PutText(part.bytes);
    }
  }
}

void DrawAreaShiftedRows(int16_t a) {
  const int32_t rowBase = CurrentRowBase();
  const int32_t columnBase = CurrentColumnBase();
  Line line;
  for (int32_t r = rowBase + a; r < rowBase + a + kAreaHeight; ++r) {
    CopyLine(line, r * kWorldColumns + columnBase);
    WriteLine(line);
  }
  // The window's first frames leave the row below it dirty; blank it.
  gCursorPosition = {0, kBelowWindowRow};
  SetCursorPosition(gConsoleHandle, gCursorPosition);
  PutText(kBlankRow);
}
