// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's run as its rules keep it: the enemies out in the world, the
// bosses, and where a defeat goes back to; the hero is the game's hero record
// and the gate the world's. What the screen shows is the view's own
// (adventure_view.h). One fixed record, reset with the rest of the game.
#pragma once

#include <cstdint>

#include "characters/enemies.h"
#include "characters/hero.h"

// Every lesser enemy owns one entry of its kind's HP pool, so at most seven of
// a kind stand in the world.
constexpr int kMaxPlacedEnemies = kPooledKindCount * kHpPoolSize;
constexpr int kBossCount = 2;  // the Queen and the King, in EnemyKind order

// A lesser enemy placed in the world.
struct PlacedEnemy {
  int16_t kind;  // kPawn .. kRook
  int16_t slot;  // its entry in gHpPools[kind]
  int16_t area;
  uint16_t homeX;  // where it stands whenever its area is entered
  uint16_t homeY;
  EnemyRecord walker;  // a copy of the kind's template; its x and y walk
  bool defeated;
  bool resting;   // escaped from: stands still until the hero leaves the area
  bool heroOnIt;  // resting where the hero stood when he got away: no battle
                  // until he has stepped off it
  // The pursuit's steps that left it where it stood, or sent it back where
  // it was a chase before; from kStuckChases on it walks around instead.
  int16_t stuckChases;
  bool detouring;
  uint16_t lastX;  // where it stood before the last chase
  uint16_t lastY;
};

// Whom a battle is fought with.
struct Foe {
  int16_t kind;    // EnemyKind, or kNoFoe
  int16_t placed;  // index into gAdventure.enemies for a lesser kind, else -1
};
constexpr int16_t kNoFoe = -1;

// The whole run, as a save keeps it and a defeat goes back to it. The hero's
// record keeps where he stands (area, x, y); his hit points do not count, as
// every run starts with them full.
struct RunRecord {
  HeroRecord hero;
  bool queenFallen;
  bool kingFallen;
  bool gateOpen;
};

struct AdventureState {
  PlacedEnemy enemies[kMaxPlacedEnemies];
  int16_t enemyCount;
  int16_t shownArea;  // the area whose enemies are out, 0 before the first
  int16_t nextChaser;
  uint16_t bossHp[kBossCount];
  bool bossFallen[kBossCount];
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
