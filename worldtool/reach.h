// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Where the hero can go: every place it can stand, found by pressing each
// arrow key at each place through the game's own key handler, transitions
// included, first with the gate shut and then, from where the gate opens,
// with the gate open: each entry into the Queen's or the King's area in the
// plain game, the places where the hero meets the Queen in the adventure.
#pragma once

#include <cstdint>

#include "world/world_grid.h"
#include "worldtool/world_geometry.h"

enum ReachPhase : uint8_t {
  kUnreached = 0,
  kReachedShut = 1,  // with the gate shut
  kReachedOpen = 2,  // only once the gate has opened
};

struct HeroReach {
  // By area, x and y of the hero's left half: the first phase it stood there.
  uint8_t spot[kAreaCount + 1][kHeroColumns][kAreaHeight];
  // Areas entered through a transition, by phase (0 shut, 1 open): entering
  // is what shows a boss's symbol and opens the gate.
  bool entered[2][kAreaCount + 1];
  bool gateOpens;  // what opens the gate can be done with the gate shut
};

// Walks the world loaded in the game's state from the hero's start in the
// start area, with the plain game's rule for the gate into `plain` and, when
// it is given, with the adventure's into `adventure`. Puts the grid, the
// placements and the hero back afterwards.
void WalkWorld(HeroReach& plain, HeroReach* adventure = nullptr);

// Whether the hero covers window cell (x, y) of the area at some place it
// reached in `phase` or before.
bool HeroCovers(const HeroReach& reach, int area, int x, int y, uint8_t phase);

// Whether the hero meets a two-column figure standing at window position
// (x, y) of the area, counted from 0, at some place reached in `phase` or
// before: the adventure's rule for a battle to begin.
bool HeroMeets(const HeroReach& reach, int area, int x, int y, uint8_t phase);
