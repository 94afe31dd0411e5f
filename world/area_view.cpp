// Area and scroll-frame drawing from the world grid.
#include "world/area_view.h"

#include "characters/hero.h"
#include "console/console.h"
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
