// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The hero's moves against the world grid, one key code at a time: the step
// rule, which draws nothing, and the plain game's key handler that draws it.
#pragma once

#include <cstdint>

#include "console/key_codes.h"
#include "world/world_grid.h"

enum class MoveResult : int16_t {
  Blocked = 0,
  Step = 1,
  HalfStep = 2,
  ChangeArea = 3,
};

// The hero glyph "●", two columns wide.
inline constexpr char kHeroGlyph[] = "\x81\x9c";
constexpr int kHeroWidth = sizeof kHeroGlyph - 1;
// The columns the hero's left half may stand on, 0 to 58, and the one from
// which a step right crosses into the next area (the glyph covers 57 and 58).
constexpr int kLastHeroX = kAreaWidth - kHeroWidth;
constexpr int kHeroRightEdgeX = kLastHeroX - 1;

// The edge the hero crosses on ChangeArea; None for every other answer.
enum class AreaExit : int8_t { None, Above, Below, Left, Right };

// What one key code did to the hero.
struct HeroStep {
  MoveResult result;
  AreaExit exit;          // the edge he is leaving by: the transition then places him
  uint16_t fromX, fromY;  // where he stood
  uint16_t toX, toY;      // where he stands now; as before when blocked or leaving
};

MoveResult CheckHeroMove(int key);
// The step rule: asks CheckHeroMove and moves the hero by its answer within
// his area (a leaving move keeps him where he stood for the transition to
// take over). Draws nothing.
HeroStep StepHero(int key);
// The plain game's key handler: the step rule, then the hero erased at his
// old place and drawn at the new one, or the area transition on leaving.
void HandleKey(int key);
