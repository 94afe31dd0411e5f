// Enemy templates of the six chess-piece kinds and the HP pools of the four
// lesser kinds.
#pragma once

#include <cstdint>

#include "characters/stats.h"

constexpr int kEnemyNameSize = 20;
constexpr int kEnemySymbolSize = 4;
constexpr int kEnemyKindCount = 6;
constexpr int kPooledKindCount = 4;
constexpr int kHpPoolSize = 7;

enum EnemyKind { kPawn, kKnight, kBishop, kRook, kQueen, kKing };

struct EnemyRecord {
  char name[kEnemyNameSize];
  int16_t valueA;
  char symbol[kEnemySymbolSize];
  int16_t valueB;
  int16_t valueC;
  uint16_t stats[kStatCount];  // indexed by StatIndex
  int16_t valueD;
  uint16_t x;
  uint16_t y;
};

extern EnemyRecord gEnemyTemplates[kEnemyKindCount];
extern uint16_t gHpPools[kPooledKindCount][kHpPoolSize];

// 1 when the file was opened, whatever it held; 0 when it could not be.
int LoadEnemyFile(EnemyRecord& enemy, const char* path);
// 1 when all six files were opened; 0 as soon as one could not be.
int LoadEnemyTemplates();

void ResetEnemies();
