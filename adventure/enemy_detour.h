// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The way around a wall for an enemy the pursuit rule leaves stuck: a
// shortest path on the grid of the hero's area, stepping as the pursuit
// steps (two columns across, one row up or down, by CheckEnemyMove), to a
// place where the enemy meets the hero.
#pragma once

#include "characters/enemies.h"

struct DetourStep {
  int key;       // the first step's direction (kKeyUp ...), 0 when no path leads there
  int length;    // the steps of the whole path
  int straight;  // the steps the way would take with nothing in between
};

// The first step from the enemy's place toward the hero at (heroX, heroY).
DetourStep FindDetourStep(const EnemyRecord& enemy, int heroX, int heroY);
