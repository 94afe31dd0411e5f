// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Adventure battles played with no screen and no player, thousands at a time,
// by fixed strategies, over the same battle rules the game plays: how a
// world's foes measure up against its hero, level by level, and the level a
// hero who fights every foe on his way arrives at each boss with. The
// benchmarks print its tables for the shipped world; the world tool's balance
// command prints them for any world. It prints nothing itself.
//
// Every draw comes from the game's one random source, started from the
// settings' seed, and from a run's chance of the adventure's own (the foes'
// choices, their kinds and the herbs' places), so the same world and settings
// give the same records. The game's state is left as it was found: the hero,
// the random state, the status effects, the adventure's enemies and the
// screen buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "adventure/adventure_state.h"

enum class Strategy : int8_t {
  Strongest,     // always the strongest ability the hero knows
  WeakSpot,      // always the ability that does the foe most harm, its weak spot counted
  BuffFirst,     // attack-up whenever none is running, else the strongest ability
  DefendFirst,   // defense-up whenever none is running, else the strongest ability
  BothUp,        // defense-up, then attack-up, whenever one is not running, else the weak spot
  Herbs,         // as both-up, and a herb whenever the hit points fall below kHerbAtShare
  FleeWhenHurt,  // the weak spot, and away once the hit points fall below kFleeAtShare
                 // (not from a boss, whom no one flees)
};
constexpr int kStrategyCount = 7;
// The herbs strategy eats a herb below this share in percent of the most; the
// fleeing one flees below this.
constexpr int kHerbAtShare = 40;
constexpr int kFleeAtShare = 50;

// A short ASCII name for tables and CSV headers: "strongest", "weak-spot",
// "buff-first", "defend-first", "both-up", "herbs", "flee-when-hurt".
const char* StrategyName(Strategy strategy);

struct SimulationSettings {
  int maxLevel = 20;   // hero levels 1 to this one (kMaxLevel at most)
  int battles = 2000;  // battles for each foe, level and strategy
  uint32_t seed = 1;   // the random source's state when the run begins
  Difficulty difficulty = Difficulty::Normal;
  int herbs = kMostHerbsCarried;  // the herbs the hero carries into each battle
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
  double hpShare;     // those hit points as a share of his most (0 to 1), over the wins
  double meanHerbs;   // herbs eaten in a battle, over all of them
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
// experience just reaching each threshold, with his hit points full and the
// settings' herbs at the start of every battle; levels below the world
// hero's own are left out.
SimulationResult SimulateBattles(const SimulationSettings& settings);

// ---------------------------------------------------------------------------
// Arriving at the bosses
// ---------------------------------------------------------------------------
//
// A hero who fights every foe on his way, run after run of seeds 1, 2 ...
// (each shuffling the foes' kinds and laying the herbs as the game does): the
// foes the hero can reach with the gate shut, nearest first, then the Queen,
// then the foes the open gate lets him reach, nearest to the Queen first,
// then the King. Each foe is beaten once, its experience and the levels it
// brings as the game gives them; the hero meets each boss with his hit
// points full (as a try after a defeat does) and the herbs that lay on his
// way, as many as he carries.

struct ArrivalSettings {
  int runs = 200;      // runs of the way, seeds 1 to runs
  int battles = 2000;  // battles for each row and strategy, the heroes of the runs in turn
  uint32_t seed = 1;   // the random source's state when the first run begins
  Difficulty difficulty = Difficulty::Normal;
};

// A foe met at a level, fought with each strategy by the heroes who meet it so.
struct ArrivalRow {
  int16_t kind;
  int16_t level;   // the level most runs meet it at (a boss), or the level of this row
  int16_t lowest;  // the least and the most level it is met at
  int16_t highest;
  int16_t herbs;  // the herbs the hero carries into the battle
  double share;   // the share of the kind's meetings at this level (lesser foes)
  SimulationRow strategies[kStrategyCount];
  Strategy best;  // the most wins; then fewer herbs, more hit points left, fewer turns
};

struct ArrivalResult {
  std::vector<ArrivalRow> bosses;  // the Queen and the King as the world places them
  std::vector<ArrivalRow> foes;  // each lesser kind at each level it is met at, by kind then level
  int runs;
};

// The share of a kind's meetings below which a level of it gets no row.
constexpr double kLeastArrivalShare = 0.05;

ArrivalResult SimulateArrivals(const ArrivalSettings& settings);

// The best of a row's strategies: the most wins, fewer herbs breaking a tie
// of wins (within half a percent), then more hit points left (within a
// percent of the most), then fewer turns (by more than a tenth); the first
// in the strategies' order when all are alike.
Strategy BestStrategy(const SimulationRow (&strategies)[kStrategyCount]);
