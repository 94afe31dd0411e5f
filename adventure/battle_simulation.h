// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Adventure battles played with no screen and no player, thousands at a time,
// by fixed strategies, over the same battle rules the game plays: how a
// world's foes measure up against its hero, level by level. The benchmarks
// print its table for the shipped world; the world tool's balance command
// prints it for any world. It prints nothing itself.
//
// Every draw comes from the game's one random source, started from the
// settings' seed, so the same world and settings give the same records. The
// game's state is left as it was found: the hero, the random state, the
// status effects, the adventure's enemies and the screen buffer.
#pragma once

#include <cstdint>
#include <vector>

enum class Strategy : int8_t {
  Strongest,     // always the strongest ability the hero knows
  BuffFirst,     // attack-up whenever none is running, else the strongest ability
  DefendFirst,   // defense-up whenever none is running, else the strongest ability
  FleeStronger,  // flee from a foe whose six stats sum to more than the hero's (not a
                 // boss, whom no one flees), else the strongest ability
};
constexpr int kStrategyCount = 4;

// A short ASCII name for tables and CSV headers: "strongest", "buff-first",
// "defend-first", "flee-stronger".
const char* StrategyName(Strategy strategy);

struct SimulationSettings {
  int maxLevel = 20;   // hero levels 1 to this one (kMaxLevel at most)
  int battles = 2000;  // battles for each foe, level and strategy
  uint32_t seed = 1;   // the random source's state when the run begins
};

// One foe kind fought by the hero at one level with one strategy.
struct SimulationRow {
  int16_t kind;  // EnemyKind
  int16_t level;
  Strategy strategy;
  uint16_t heroMaxHp;  // the hero's maximum hit points at this level
  int battles;
  int wins;
  int escapes;
  int losses;
  int stalemates;     // neither side fell within kSimulationTurnLimit turns
  double winRate;     // wins / battles
  double meanTurns;   // turns a battle took, over all of them
  double meanHpLeft;  // the hero's hit points when a battle ended, over the wins
};

// The least level from which a strategy wins at least half its fights with a
// boss; 0 when none up to maxLevel does.
struct BossThreshold {
  int16_t kind;  // kQueen or kKing
  Strategy strategy;
  int16_t level;
};

struct SimulationResult {
  std::vector<int16_t> kinds;       // the foes fought, in EnemyKind order
  std::vector<SimulationRow> rows;  // by kind, then level, then strategy
  std::vector<BossThreshold> bosses;
};

// A battle that lasts this many turns ends with neither side fallen.
constexpr int kSimulationTurnLimit = 200;

// Plays the battles on the world loaded into the game's state: its map and
// boss placements (LoadMap), hero (LoadHeroStatus), enemy templates and
// abilities; the enemy placements are read from the working directory as
// the adventure reads them (PlaceEnemies). The foes are the lesser kinds the
// world places and the bosses it places. The hero of each level is the
// world's hero grown through the growth rules one level at a time, his
// experience just reaching each threshold, with his hit points full at the
// start of every battle; levels below the world hero's own are left out.
SimulationResult SimulateBattles(const SimulationSettings& settings);
