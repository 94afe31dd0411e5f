// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Enemy templates, their status files and the HP pools.
#include "characters/enemies.h"

#include "files/data_file.h"

EnemyRecord gEnemyTemplates[kEnemyKindCount];
uint16_t gHpPools[kPooledKindCount][kHpPoolSize];

namespace {

// The twelve tokens: name, valueA, symbol, valueB, valueC, six stats, valueD.
// Reading stops at the first token that is missing or not a number.
void ReadEnemyTokens(DataFile& data, EnemyRecord& enemy) {
  if (!ScanDataToken(data, enemy.name, sizeof enemy.name)) return;
  if (!ScanDataLow16(data, enemy.valueA)) return;
  if (!ScanDataToken(data, enemy.symbol, sizeof enemy.symbol)) return;
  if (!ScanDataLow16(data, enemy.valueB)) return;
  if (!ScanDataLow16(data, enemy.valueC)) return;
  for (uint16_t& stat : enemy.stats) {
    if (!ScanDataLow16(data, stat)) return;
  }
  ScanDataLow16(data, enemy.valueD);
}

}  // namespace

int LoadEnemyFile(EnemyRecord& enemy, const char* path, DataScanLog* log) {
  DataFile data;
  if (!OpenDataFile(data, path)) return 0;
  data.log = log;
  ReadEnemyTokens(data, enemy);
  CloseDataFile(data);
  return 1;
}

int LoadEnemyTemplates() {
  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    if (!LoadEnemyFile(gEnemyTemplates[kind], kEnemyPaths[kind])) return 0;
    if (kind < kPooledKindCount) {
      for (uint16_t& hp : gHpPools[kind]) hp = gEnemyTemplates[kind].stats[kStatMaxHp];
    }
  }
  return 1;
}

void ResetEnemies() {
  for (EnemyRecord& enemy : gEnemyTemplates) enemy = EnemyRecord{};
  for (auto& pool : gHpPools) {
    for (uint16_t& hp : pool) hp = 0;
  }
}
