// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the enemy status loader: the input is the file. Properties: nothing
// is read outside the file's buffer, nothing is written outside the record,
// its texts end within their fields, and x and y are never read from the file.
#include <cstring>

#include "characters/enemies.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr char kPath[] = "Enemy_Info/Pawn_Status_Info.txt";
constexpr uint16_t kPosition = 0x4321;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(kPath, data, size);
  fuzz::Guarded<EnemyRecord> g;
  g.Fill();
  g.record.x = g.record.y = kPosition;
  fuzz::Check(LoadEnemyFile(g.record, kPath) == 1, "a regular file loads");
  g.CheckBands();
  const EnemyRecord& e = g.record;
  fuzz::Check(strnlen(e.name, sizeof e.name) < sizeof e.name, "the name ends in its field");
  fuzz::Check(strnlen(e.symbol, sizeof e.symbol) < sizeof e.symbol, "the symbol ends in its field");
  fuzz::Check(e.x == kPosition && e.y == kPosition, "x and y are not read from the file");
  return 0;
}
