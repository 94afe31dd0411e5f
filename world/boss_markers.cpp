// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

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

namespace {

// Calls visit(cell) for each cell of the gate block inside the grid; false
// for a gate area that names no area, which has no block.
template <typename Visit>
bool VisitGateBlock(Visit visit) {
  const int16_t area = gGatePlacement.area;
  const int32_t rowBase = AreaRowBase(area);
  const int32_t columnBase = AreaColumnBase(area);
  if (rowBase < 0 || columnBase < 0) return false;
  const int32_t first = columnBase + gGatePlacement.x - 1;
  for (int32_t r = rowBase; r < rowBase + kGateRows; ++r) {
    for (int32_t c = first; c < first + kGateColumns; ++c) {
      // Only cells inside the grid's rows and columns are part of a block.
      if (c >= 0 && c < kWorldColumns) visit(gWorldGrid[r * kWorldColumns + c]);
    }
  }
  return true;
}

}  // namespace

void OpenGate() {
  if (gGateSealed) return;
  VisitGateBlock([](uint8_t& cell) { cell = kFreeCell; });
}

bool GateOpen() {
  bool open = true;
  return VisitGateBlock([&open](uint8_t& cell) { open = open && cell == kFreeCell; }) && open;
}

void ResetGate() { gGateSealed = false; }
