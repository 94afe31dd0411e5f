// Boss markers and the gate.
#include "world/boss_markers.h"

#include "console/console.h"

bool gGateSealed = false;

void DrawBossMarker(const char* symbol, const Placement& placement) {
  // A placement off the screen draws no symbol, rather than writing it
  // wherever the cursor happens to stand.
  const bool onScreen = MoveCursorTo(placement.x - 1, placement.y - 1);
  gTextAttribute = kAttributeWhite;
  ApplyTextAttribute(gTextAttribute | kAttributeBright);
  if (onScreen) PutText(symbol);
  ApplyTextAttribute(kAttributeWhite);
  OpenGate();
}

void OpenGate() {
  if (gGateSealed) return;
  const int16_t area = gGatePlacement.area;
  const int32_t rowBase = AreaRowBase(area);
  const int32_t columnBase = AreaColumnBase(area);
  // A gate area that names no area has no block to open.
  if (rowBase < 0 || columnBase < 0) return;
  const int32_t first = columnBase + gGatePlacement.x - 1;
  for (int32_t r = rowBase; r < rowBase + kGateRows; ++r) {
    for (int32_t c = first; c < first + kGateColumns; ++c) {
      // Only cells inside the grid's rows and columns are part of a block.
      if (c >= 0 && c < kWorldColumns) gWorldGrid[r * kWorldColumns + c] = kFreeCell;
    }
  }
}

void ResetGate() { gGateSealed = false; }
