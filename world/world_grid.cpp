// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// World grid storage and area geometry.
#include "world/world_grid.h"

#include <cstring>

#include "characters/hero.h"

// Keeps the world's cells and placements as shared globals and finds an area's place among them: a
// test of an area position adds the area's row and column bases, then reads through WorldCell.
uint8_t gWorldGrid[kWorldCells];
Placement gQueenPlacement;
Placement gKingPlacement;
Placement gGatePlacement;

namespace {
// Any byte that is not a blank; what stands outside the grid.
constexpr uint8_t kOutsideCell = 0;
}  // namespace

// Area 7 gives (7 - 1) / 3 = 2, the third band, which starts at row 40.
int32_t AreaRowBase(int16_t k) {
  switch ((k - 1) / kAreasPerBand) {
    case 0:
      return 0;
    case 1:
      return kAreaHeight;
    case 2:
      return 2 * kAreaHeight;
    default:
      return -1;
  }
}

int32_t AreaColumnBase(int16_t k) {
  switch (k % kAreasPerBand) {
    case 1:
      return 0;
    case 2:
      return kAreaWidth;
    case 0:
      return 2 * kAreaWidth;
    default:
      return -1;
  }
}

uint8_t WorldCell(int row, int column) {
  // The column needs its own test: column 180 of one row would otherwise read column 0 of the
  // next.
  if (row < 0 || row >= kWorldRows || column < 0 || column >= kWorldColumns) return kOutsideCell;
  return gWorldGrid[row * kWorldColumns + column];
}

bool IsFreeCell(int row, int column) { return WorldCell(row, column) == kFreeCell; }

bool IsFreeAreaCell(int x, int y) { return IsFreeAreaCell(static_cast<int16_t>(gHero.area), x, y); }

bool IsFreeAreaCell(int16_t k, int x, int y) {
  // With x = 60 in area 7 this reads column 0 + 60, the first column of area 8.
  return IsFreeCell(AreaRowBase(k) + y, AreaColumnBase(k) + x);
}

void ResetWorld() {
  std::memset(gWorldGrid, 0, sizeof gWorldGrid);
  gQueenPlacement = {};
  gKingPlacement = {};
  gGatePlacement = {};
}
