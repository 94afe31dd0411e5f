// Sizes the tool's checks and picture share, from the game's area size and
// the hero's two-column glyph.
#pragma once

#include "world/world_grid.h"

// The hero's glyph covers two columns; its left half stands on columns 0..58.
constexpr int kHeroWidth = 2;
constexpr int kHeroColumns = kAreaWidth - 1;
// An area line holds 59 bytes of text; its line break fills the last column.
constexpr int kAreaLineBytes = kAreaWidth - 1;
constexpr int kLastTextColumn = kAreaLineBytes - 1;
constexpr int kLastRow = kAreaHeight - 1;
