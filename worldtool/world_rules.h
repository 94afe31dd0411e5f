// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The rules a loaded world must keep to play well: bosses, gate and hero on
// floor inside their areas, passages that meet across the seams between
// areas, a closed outer border, and a Queen and a King the hero can reach.
#pragma once

#include "worldtool/reach.h"
#include "worldtool/report.h"
#include "worldtool/world_load.h"

// Where the hero can go, by the plain game's rule for the gate and by the
// adventure's.
struct WorldReach {
  HeroReach plain;
  HeroReach adventure;
};

// Checks the world in the game's state, as LoadWorld left it, and the
// adventure's placements when it has them. The check walks the hero's reach
// when the map and the start allow; with `walked` given, those walks are kept
// there and true is answered, so a caller need not walk again.
bool CheckWorldRules(const WorldFacts& facts, Report& report, WorldReach* walked = nullptr);

// What a window cell of an area holds, for a message: "floor", "'木'" (the
// character in UTF-8), or "byte 0x09".
std::string DescribeCell(int area, int x, int y);
// Where a window cell stands, counted from 0, for a message: "line 5, column
// 21 of area 8".
std::string CellPlace(int area, int x, int y);
