// The adventure mode's state: the enemies out in the world, the bosses, the
// keys held back while the mode catches up with the hero, and what the rows
// below the window show. One fixed record, reset with the rest of the game.
#pragma once

#include <cstdint>

#include "characters/enemies.h"

// Every lesser enemy owns one entry of its kind's HP pool, so at most seven of
// a kind stand in the world.
constexpr int kMaxPlacedEnemies = kPooledKindCount * kHpPoolSize;
constexpr int kBossCount = 2;  // the Queen and the King, in EnemyKind order
constexpr int kHeldKeyCapacity = 64;
constexpr int kAdventureTextSize = 128;
constexpr int kBattleLogLines = 4;

// A lesser enemy placed in the world.
struct PlacedEnemy {
  int16_t kind;  // kPawn .. kRook
  int16_t slot;  // its entry in gHpPools[kind]
  int16_t area;
  uint16_t homeX;  // where it stands whenever its area is entered
  uint16_t homeY;
  EnemyRecord walker;  // a copy of the kind's template; its x and y walk
  bool defeated;
  bool resting;  // escaped from: stands still until the hero leaves the area
};

// Whom a battle is fought with.
struct Foe {
  int16_t kind;    // EnemyKind, or kNoFoe
  int16_t placed;  // index into gAdventure.enemies for a lesser kind, else -1
};
constexpr int16_t kNoFoe = -1;

struct AdventureState {
  PlacedEnemy enemies[kMaxPlacedEnemies];
  int16_t enemyCount;
  int16_t shownArea;  // the area whose enemies are out, 0 before the first
  int16_t nextChaser;
  uint16_t bossHp[kBossCount];
  uint16_t startX;  // where the hero stood at the start; saved as its place
  uint16_t startY;

  // Requests the key filter leaves for the loop.
  Foe pending;
  bool quitRequested;

  // Codes held back while the mode catches up (a battle about to begin, an
  // area just entered, a question on the message row): read before the
  // keyboard, so no code typed meanwhile is lost.
  int heldKeys[kHeldKeyCapacity];
  int16_t heldFirst;
  int16_t heldCount;
  bool afterPrefix;  // the last code the filter passed was a prefix (224 or 0)
  bool inputEnded;

  char message[kAdventureTextSize];
  char log[kBattleLogLines][kAdventureTextSize];
  int menuCommand;  // where the battle menu's cursor stays between turns
};

extern AdventureState gAdventure;

void ResetAdventure();
