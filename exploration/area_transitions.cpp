// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The four area transitions: change the area, scroll the frames in, place and
// draw the hero on the entry edge, show the boss marker of the new area.
#include "exploration/area_transitions.h"

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "exploration/hero_movement.h"
#include "world/area_view.h"
#include "world/boss_markers.h"
#include "world/world_grid.h"

namespace {

// Neighbours in the three-by-three layout.
constexpr int kRightStep = 1;
constexpr int kDownStep = kAreasPerBand;
// A move to the left enters at the hero's right edge position.
constexpr uint16_t kRightEntryX = kHeroRightEdgeX;
constexpr uint16_t kBottomEntryY = kAreaHeight - 1;

// A scroll takes about a quarter second whichever way it goes, though a
// sideways one has 60 frames and an upward or downward one 20: each frame
// waits its share.
constexpr int kScrollMs = 240;
constexpr int kSidewaysFrameMs = kScrollMs / kAreaWidth;
constexpr int kUpDownFrameMs = kScrollMs / kAreaHeight;

// The hero crosses with the last frame: his coordinate across the edge takes
// its entry value just before that frame is drawn.
void ScrollIn(ScrollFrameDrawer drawFrame, int areaChange, ScrollAxis axis, int16_t firstShift,
              uint16_t& heroCoordinate, uint16_t entry) {
  const int frameMs = axis == ScrollAxis::Sideways ? kSidewaysFrameMs : kUpDownFrameMs;
  gHero.area = static_cast<uint16_t>(gHero.area + areaChange);
  MoveCursorTo(0, 0);
  const int16_t direction = firstShift < 0 ? 1 : -1;
  for (int16_t shift = firstShift;; shift = static_cast<int16_t>(shift + direction)) {
    if (shift == 0) heroCoordinate = entry;
    drawFrame(axis, shift);
    MoveCursorTo(0, 0);
    EndFrame(frameMs);
    if (shift == 0) break;
  }
}

void ShowHeroAndMarker() {
  MoveCursorTo(gHero.x, gHero.y);
  PutLine(kHeroGlyph);
  if (gHero.area == static_cast<uint16_t>(gQueenPlacement.area)) {
    DrawBossMarker(gEnemyTemplates[kQueen].symbol, gQueenPlacement);
  } else if (gHero.area == static_cast<uint16_t>(gKingPlacement.area)) {
    DrawBossMarker(gEnemyTemplates[kKing].symbol, gKingPlacement);
  }
}

}  // namespace

void DrawAreaScrollFrame(ScrollAxis axis, int16_t shift) {
  if (axis == ScrollAxis::Sideways) {
    DrawAreaShiftedColumns(shift);
  } else {
    DrawAreaShiftedRows(shift);
  }
}

void EnterArea(AreaExit exit, ScrollFrameDrawer drawFrame) {
  switch (exit) {
    case AreaExit::Right:
      ScrollIn(drawFrame, kRightStep, ScrollAxis::Sideways, -(kAreaWidth - 1), gHero.x, 0);
      break;
    case AreaExit::Left:
      ScrollIn(drawFrame, -kRightStep, ScrollAxis::Sideways, kAreaWidth - 1, gHero.x, kRightEntryX);
      break;
    case AreaExit::Below:
      ScrollIn(drawFrame, kDownStep, ScrollAxis::UpDown, -(kAreaHeight - 1), gHero.y, 0);
      break;
    case AreaExit::Above:
      ScrollIn(drawFrame, -kDownStep, ScrollAxis::UpDown, kAreaHeight - 1, gHero.y, kBottomEntryY);
      break;
    case AreaExit::None:
      return;
  }
  ShowHeroAndMarker();
}

void EnterAreaRight() { EnterArea(AreaExit::Right, DrawAreaScrollFrame); }
void EnterAreaLeft() { EnterArea(AreaExit::Left, DrawAreaScrollFrame); }
void EnterAreaBelow() { EnterArea(AreaExit::Below, DrawAreaScrollFrame); }
void EnterAreaAbove() { EnterArea(AreaExit::Above, DrawAreaScrollFrame); }
