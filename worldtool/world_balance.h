// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The balance command: a world's battles played by the adventure's battle
// simulation (the game's own battle rules, several fixed strategies, a fixed
// seed): first, for each difficulty, the level a hero who fights every foe
// on his way arrives at each boss with and the strategies' wins there, and
// the lesser foes at the levels he meets them; then every foe at every level
// on normal difficulty. Shown as tables to read or as CSV for a spreadsheet.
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
// The arrivals of one difficulty as text tables: the bosses at the levels the
// hero arrives with, then the lesser foes at the levels he meets them, each
// row naming its best strategy.
std::string ArrivalTables(const ArrivalResult& result, const ArrivalSettings& settings);
// The CSV header, then the arrivals' lines (table "arrival"), then the level
// table's (table "levels"): a line for each foe, level and strategy.
std::string BalanceCsv(const std::vector<ArrivalResult>& arrivals,
                       const std::vector<ArrivalSettings>& settings, const SimulationResult& result,
                       const SimulationSettings& levels);

struct BalanceOptions {
  bool csv = false;                            // CSV rather than the tables
  int battles = SimulationSettings{}.battles;  // for each foe, level and strategy
  int runs = ArrivalSettings{}.runs;           // runs of the way to the bosses
};
constexpr int kMostBalanceBattles = 1000000;

// Loads the world in `folder` and plays its way to the bosses on each
// difficulty, then its battles for every foe it places, from the hero's level
// to the level its bosses need. Answers the exit status.
int RunBalance(const std::string& folder, const BalanceOptions& options, std::string& out,
               std::string& err);
