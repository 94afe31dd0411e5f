// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure mode: the world played with its battle, growth, pursuit and
// curtain rules brought to life, from the start to the ending.
#pragma once

#include <cstdint>

#include "adventure/adventure_state.h"

// The exit status when the world lacks a file the adventure needs.
constexpr int kMissingDataStatus = 1;

// What the command line asks of the adventure: a new game's seed, to replay
// a run, and how the enemies chase, which the title starts on.
struct AdventureOptions {
  bool seedGiven = false;
  uint32_t seed = 0;
  bool chaseGiven = false;
  ChaseMode chase = ChaseMode::Time;
};

// Plays the adventure on the world in the working directory until the player
// quits, declines to start again after a defeat, has seen the ending, or input
// ends; answers the exit status. A missing map file ends the run through the
// fatal data error, as in the plain game.
int RunAdventure(const AdventureOptions& options = AdventureOptions{});
