// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Sizes the tool's checks and picture share, from the game's area size and
// the hero's two-column glyph.
#pragma once

#include "exploration/hero_movement.h"
#include "world/world_grid.h"

// The columns the hero's left half may stand on.
constexpr int kHeroColumns = kLastHeroX + 1;
// An area line holds 59 bytes of text; its line break fills the last column.
constexpr int kAreaLineBytes = kAreaWidth - 1;
constexpr int kLastTextColumn = kAreaLineBytes - 1;
constexpr int kLastRow = kAreaHeight - 1;
