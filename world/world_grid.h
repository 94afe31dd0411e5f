// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world grid of the nine areas, the three placements, and the geometry
// that maps an area and a window position to grid cells.
#pragma once

#include <cstdint>

constexpr int kAreaWidth = 60;
constexpr int kAreaHeight = 20;
constexpr int kAreasPerBand = 3;  // areas side by side in one band of the world
constexpr int kAreaCount = 9;
constexpr int kWorldColumns = kAreaWidth * kAreasPerBand;  // 180
constexpr int kWorldRows = kAreaHeight * 3;                // 60
constexpr int kWorldCells = kWorldRows * kWorldColumns;
constexpr uint8_t kFreeCell = 32;  // the single-byte blank; every other byte is a wall
constexpr int16_t kStartArea = 7;

struct Placement {
  int16_t area;
  int16_t x;  // counted from 1
  int16_t y;  // counted from 1
};

// Cell (r, c) is gWorldGrid[r * kWorldColumns + c].
extern uint8_t gWorldGrid[kWorldCells];
extern Placement gQueenPlacement;
extern Placement gKingPlacement;
extern Placement gGatePlacement;

// First world row and column of area k; -1 for numbers that name no area.
int32_t AreaRowBase(int16_t k);
int32_t AreaColumnBase(int16_t k);

// The byte at world cell (row, column); cells outside the grid read as walls.
uint8_t WorldCell(int row, int column);
// Whether world cell (row, column) is free to stand on.
bool IsFreeCell(int row, int column);
// Whether the cell at window position (x, y) of the hero's current area is
// free. Positions past the window's edges reach the neighbouring areas' cells,
// as the movement checks of the hero and of an enemy need.
bool IsFreeAreaCell(int x, int y);
// The same for window position (x, y) of area k.
bool IsFreeAreaCell(int16_t k, int x, int y);

// Grid and placements back to zero.
void ResetWorld();
