// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The balance command: a world's battles played by the adventure's battle
// simulation (the game's own battle rules, several fixed strategies, a fixed
// seed), shown as a table to read or as CSV for a spreadsheet.
#pragma once

#include <string>

#include "adventure/battle_simulation.h"

// Levels the first run covers; a world whose bosses need more is played on
// to the last level there is.
constexpr int kFirstBalanceLevels = 20;

// The level the world's bosses need: the least from which, for every boss,
// some strategy wins at least half its fights. 0 when a boss is never beaten
// so within the levels played, or when the world places no boss.
int LevelTheBossesNeed(const SimulationResult& result);

// The result as text tables: a row for each foe and level with a cell for
// each strategy, then the least level at which each strategy beats each boss.
std::string BalanceTable(const SimulationResult& result, const SimulationSettings& settings,
                         const std::string& world);
// The result as CSV: a header, then a line for each foe, level and strategy.
std::string BalanceCsv(const SimulationResult& result);

struct BalanceOptions {
  bool csv = false;                            // CSV rather than the tables
  int battles = SimulationSettings{}.battles;  // for each foe, level and strategy
};
constexpr int kMostBalanceBattles = 1000000;

// Loads the world in `folder` and plays its battles for every foe it places,
// from the hero's level to the level its bosses need. Answers the exit status.
int RunBalance(const std::string& folder, const BalanceOptions& options, std::string& out,
               std::string& err);
