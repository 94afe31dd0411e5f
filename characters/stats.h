// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The six stats that the hero and every enemy carry, with one meaning on both
// sides: the index of each and their count.
#pragma once

enum StatIndex : int {
  kStatMaxHp = 0,      // maximum hit points
  kStatAttack = 1,     // multiplied by an ability's power in the damage dealt
  kStatDefense = 2,    // divides the damage taken
  kStatSpareA = 3,     // no role of its own: counted in stat sums, raised by growth
  kStatToughness = 4,  // with defense, the divisor of the experience term of damage taken
  kStatSpareB = 5,     // as kStatSpareA
  kStatCount = 6,
};
