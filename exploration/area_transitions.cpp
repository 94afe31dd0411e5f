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

using FrameDrawer = void (*)(int16_t);

void ScrollIn(int areaChange, FrameDrawer drawFrame, int16_t firstShift, int frameMs) {
  gHero.area = static_cast<uint16_t>(gHero.area + areaChange);
  MoveCursorTo(0, 0);
  const int16_t direction = firstShift < 0 ? 1 : -1;
  for (int16_t shift = firstShift;; shift = static_cast<int16_t>(shift + direction)) {
    drawFrame(shift);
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

void EnterAreaRight() {
  ScrollIn(kRightStep, DrawAreaShiftedColumns, -(kAreaWidth - 1), kSidewaysFrameMs);
  gHero.x = 0;
  ShowHeroAndMarker();
}

void EnterAreaLeft() {
  ScrollIn(-kRightStep, DrawAreaShiftedColumns, kAreaWidth - 1, kSidewaysFrameMs);
  gHero.x = kRightEntryX;
  ShowHeroAndMarker();
}

void EnterAreaBelow() {
  ScrollIn(kDownStep, DrawAreaShiftedRows, -(kAreaHeight - 1), kUpDownFrameMs);
  gHero.y = 0;
  ShowHeroAndMarker();
}

void EnterAreaAbove() {
  ScrollIn(-kDownStep, DrawAreaShiftedRows, kAreaHeight - 1, kUpDownFrameMs);
  gHero.y = kBottomEntryY;
  ShowHeroAndMarker();
}
