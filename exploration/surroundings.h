// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What lies in each direction from the hero: how far he can walk and what
// stops him, found with the movement rules alone, for a view that tells it
// without the screen.
#pragma once

#include <cstdint>

// The four directions in the order a view tells them.
enum class Direction : int8_t { Up, Down, Left, Right };
constexpr int kDirectionCount = 4;

struct Way {
  int steps;      // key presses that move him before he is stopped or leaves
  bool leadsOut;  // the next press enters another area, else a wall stops him
  int16_t area;   // that area; the hero's own when a wall stops him
};

// The way in `direction` from where the hero stands, walked press by press
// as the movement rules allow (a half step counts as one), without moving
// him. A way that goes on for more than a window's width stops there.
Way WayFromHero(Direction direction);
