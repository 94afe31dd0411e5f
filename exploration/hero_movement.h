// The hero's moves against the world grid, one key code at a time.
#pragma once

#include <cstdint>

#include "console/key_codes.h"

enum class MoveResult : int16_t {
  Blocked = 0,
  Step = 1,
  HalfStep = 2,
  ChangeArea = 3,
};

// The hero glyph "●", two columns wide.
inline constexpr char kHeroGlyph[] = "\x81\x9c";

MoveResult CheckHeroMove(int key);
void HandleKey(int key);
