// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Enemy templates of the six chess-piece kinds and the HP pools of the four
// lesser kinds.
#pragma once

#include <cstdint>

#include "characters/stats.h"
#include "files/data_file.h"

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

// The kinds' names, in EnemyKind order, as their status files and the
// adventure's placement file name them.
inline constexpr const char* kEnemyKindNames[kEnemyKindCount] = {"Pawn", "Knight", "Bishop",
                                                                 "Rook", "Queen",  "King"};

// The status file of each kind, in load order (the order of EnemyKind).
inline constexpr const char* kEnemyPaths[kEnemyKindCount] = {
    "Enemy_Info/Pawn_Status_Info.txt",   "Enemy_Info/Knight_Status_Info.txt",
    "Enemy_Info/Bishop_Status_Info.txt", "Enemy_Info/Rook_Status_Info.txt",
    "Enemy_Info/Queen_Status_Info.txt",  "Enemy_Info/King_Status_Info.txt",
};

// 1 when the file was opened, whatever it held; 0 when it could not be. With
// a log, notes each token it read (for tools that report on the file).
int LoadEnemyFile(EnemyRecord& enemy, const char* path, DataScanLog* log = nullptr);
// 1 when all six files were opened; 0 as soon as one could not be.
int LoadEnemyTemplates();

void ResetEnemies();
