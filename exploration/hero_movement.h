// The hero's moves against the world grid, one key code at a time.
#pragma once

#include <cstdint>

enum class MoveResult : int16_t {
  Blocked = 0,
  Step = 1,
  HalfStep = 2,
  ChangeArea = 3,
};

constexpr int kKeyUp = 72;
constexpr int kKeyLeft = 75;
constexpr int kKeyRight = 77;
constexpr int kKeyDown = 80;

// The hero glyph "●" and the two blanks that erase a two-column glyph.
inline constexpr char kHeroGlyph[] = "\x81\x9c";
inline constexpr char kGlyphEraser[] = "  ";

MoveResult CheckHeroMove(int key);
void HandleKey(int key);
