// Where the hero can go: every place it can stand, found by pressing each
// arrow key at each place through the game's own key handler, transitions
// included, first with the gate shut and then, from each entry into the
// Queen's or the King's area, with the gate open.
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
  bool gateOpens;  // some entry into a boss's area can be made with the gate shut
};

// Walks the world loaded in the game's state from the hero's start in the
// start area. Puts the grid, the placements and the hero back afterwards.
void WalkWorld(HeroReach& reach);

// Whether the hero covers window cell (x, y) of the area at some place it
// reached in `phase` or before.
bool HeroCovers(const HeroReach& reach, int area, int x, int y, uint8_t phase);
