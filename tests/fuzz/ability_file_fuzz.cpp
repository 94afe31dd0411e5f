// Fuzzes the ability loader: the input is the file. Properties: nothing is
// read outside the file's buffer, nothing is written outside the record, and
// the name ends within its field.
#include <cstring>

#include "characters/abilities.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr char kPath[] = "Abilities/SwordCut.txt";
constexpr uint8_t kGuard = 0xA5;

// The record between two guards that a write past it would change.
struct Guarded {
  uint8_t before[32];
  AbilityRecord record;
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
  g.record = AbilityRecord{};
  fuzz::Check(LoadAbilityFile(g.record, kPath) == 1, "a regular file loads");
  for (size_t i = 0; i < sizeof g.before; ++i) {
    fuzz::Check(g.before[i] == kGuard && g.after[i] == kGuard,
                "nothing written outside the record");
  }
  fuzz::Check(strnlen(g.record.name, sizeof g.record.name) < sizeof g.record.name,
              "the name ends in its field");
  return 0;
}
