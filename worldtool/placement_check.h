// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's placement file against what its loader keeps: every entry
// it leaves out, and every enemy that stands where the hero meets it at once
// or never.
#pragma once

#include "worldtool/reach.h"
#include "worldtool/report.h"
#include "worldtool/world_load.h"

// Notes each entry the loader left out as an error at the field that made it
// so, and each placed enemy on the hero's start, on a boss's marker, on
// another enemy, or, with the adventure's reach given, where the hero never
// comes, as a warning. With `reachCause`, the hero's start is itself wrong:
// the enemies it never reaches then follow from that problem, in one note.
void CheckPlacements(const WorldFacts& facts, Report& report, const HeroReach* adventureReach,
                     int reachCause = kNoCause);
