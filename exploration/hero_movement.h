// The hero's moves against the world grid, one key code at a time.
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

MoveResult CheckHeroMove(int key);
void HandleKey(int key);

// A filter that sees every code HandleKey is given, from the key loop and from
// a pursuit's waits alike, before the hero moves. It answers true for a code
// it has taken for itself, and HandleKey then does nothing more with it. The
// adventure mode sets one (for its own keys, and to hold keys back while a
// battle waits to begin); the plain game never does.
using KeyFilter = bool (*)(int key);
void SetKeyFilter(KeyFilter filter);
