// Fuzzes the enemy status loader: the input is the file. Properties: nothing
// is read outside the file's buffer, nothing is written outside the record,
// its texts end within their fields, and x and y are never read from the file.
#include <cstring>

#include "characters/enemies.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr char kPath[] = "Enemy_Info/Pawn_Status_Info.txt";
constexpr uint8_t kGuard = 0xA5;
constexpr uint16_t kPosition = 0x4321;

// The record between two guards that a write past it would change.
struct Guarded {
  uint8_t before[32];
  EnemyRecord record;
  uint8_t after[32];
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(kPath, data, size);
  Guarded g;
  std::memset(&g, kGuard, sizeof g);
  g.record = EnemyRecord{};
  g.record.x = g.record.y = kPosition;
  fuzz::Check(LoadEnemyFile(g.record, kPath) == 1, "a regular file loads");
  for (size_t i = 0; i < sizeof g.before; ++i) {
    fuzz::Check(g.before[i] == kGuard && g.after[i] == kGuard,
                "nothing written outside the record");
  }
  const EnemyRecord& e = g.record;
  fuzz::Check(strnlen(e.name, sizeof e.name) < sizeof e.name, "the name ends in its field");
  fuzz::Check(strnlen(e.symbol, sizeof e.symbol) < sizeof e.symbol, "the symbol ends in its field");
  fuzz::Check(e.x == kPosition && e.y == kPosition, "x and y are not read from the file");
  return 0;
}
