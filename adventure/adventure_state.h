// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's run as its rules keep it: the enemies and herbs out in the
// world, the bosses, the run's settings and tally, and where a defeat goes
// back to; the hero is the game's hero record and the gate the world's. What
// the screen shows is the view's own (adventure_view.h). One fixed record,
// reset with the rest of the game.
#pragma once

#include <cstdint>

#include "characters/enemies.h"
#include "characters/hero.h"

// Every lesser enemy owns one entry of its kind's HP pool, so at most seven of
// a kind stand in the world.
constexpr int kMaxPlacedEnemies = kPooledKindCount * kHpPoolSize;
constexpr int kBossCount = 2;  // the Queen and the King, in EnemyKind order
// The places a world may name for herbs, and the herbs a hero carries at most.
constexpr int kMaxHerbPlaces = 24;
constexpr int16_t kMostHerbsCarried = 3;

// A lesser enemy placed in the world.
struct PlacedEnemy {
  int16_t kind;  // kPawn .. kRook
  int16_t slot;  // its entry in gHpPools[kind]
  int16_t area;
  uint16_t homeX;  // where it stands whenever its area is entered
  uint16_t homeY;
  EnemyRecord walker;  // a copy of the kind's template; its x and y walk
  bool defeated;       // beaten: for the rest of the run, or until its area is entered again in a
                       // run whose foes come back
  bool resting;        // escaped from: stands still until the hero leaves the area
  bool heroOnIt;       // resting where the hero stood when he got away: no battle
                       // until he has stepped off it
  // The pursuit's steps that left it where it stood, or sent it back where
  // it was a chase before; from kStuckChases on it walks around instead.
  int16_t stuckChases;
  bool detouring;
  uint16_t lastX;  // where it stood before the last chase
  uint16_t lastY;
};

// A place the world names for a herb; which of them hold one is the run's.
struct HerbPlace {
  int16_t area;
  uint16_t x;  // window position of the herb's left column, counted from 0
  uint16_t y;
  bool lies;   // a herb lies here in this run
  bool taken;  // the hero has picked it up
};

// Whom a battle is fought with.
struct Foe {
  int16_t kind;    // EnemyKind, or kNoFoe
  int16_t placed;  // index into gAdventure.enemies for a lesser kind, else -1
};
constexpr int16_t kNoFoe = -1;

enum class Difficulty : int8_t { Easy, Normal, Hard };
constexpr int kDifficultyCount = 3;
// How the enemies chase: in time, whether the hero moves or not, or a step
// for each of his.
enum class ChaseMode : int8_t { Time, Turns };
constexpr int kChaseModeCount = 2;

// What a run is played with, chosen when it begins and kept in its save.
struct RunSettings {
  // What varies between runs of one world: which placed foe is which kind
  // within its area, where the herbs lie among the world's places, and the
  // foes' choices in battle. 0 keeps the world's placements as they stand.
  uint32_t seed = 0;
  Difficulty difficulty = Difficulty::Normal;
  ChaseMode chase = ChaseMode::Time;
  // A run from a save of the first format: its beaten foes come back whenever
  // their area is entered, as they did then.
  bool foesComeBack = false;
};

// What a run has done, for its summary and the best runs.
struct RunTally {
  uint32_t seconds;  // time played
  uint16_t won;      // battles won
  uint16_t fled;     // battles got away from
  uint16_t herbsUsed;
  uint16_t defeats;
};

// The whole run, as a save keeps it and a defeat goes back to it. The hero's
// record keeps where he stands (area, x, y); his hit points do not count, as
// every run starts with them full.
struct RunRecord {
  HeroRecord hero;
  bool queenFallen;
  bool kingFallen;
  bool gateOpen;
  RunSettings settings;
  RunTally tally;
  uint32_t beaten;      // bit i: placed enemy i is beaten for good
  uint32_t herbsTaken;  // bit i: the herb at place i has been picked up
  int16_t herbs;        // herbs carried
  uint32_t chance;      // the run's chance (run_chance.h) as it stood
};

struct AdventureState {
  PlacedEnemy enemies[kMaxPlacedEnemies];
  int16_t enemyCount;
  HerbPlace herbPlaces[kMaxHerbPlaces];
  int16_t herbPlaceCount;
  int16_t herbs;      // herbs carried
  int16_t shownArea;  // the area whose enemies are out, 0 before the first
  int16_t nextChaser;
  uint16_t bossHp[kBossCount];
  bool bossFallen[kBossCount];
  RunSettings settings;
  RunTally tally;
  uint32_t chance;  // the run's chance: the foes' choices draw from it
  // The wall clock's seconds when the time played last counted up to.
  int64_t clockMark;
  // Where starting again after a defeat goes back to: the last save, or the
  // run's start when there is none yet.
  RunRecord restartPoint;
  // A save that cannot be played stands where saves go and could not be set
  // aside: nothing is saved over it.
  bool savesOff;
  // A key has come since the area was shown: until then, and from when the
  // screen is too small to show the game until the next key, no enemy moves.
  bool awake;
};

extern AdventureState gAdventure;

void ResetAdventure();
