// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the ability loader: the input is the file. Properties: nothing is
// read outside the file's buffer, nothing is written outside the record, and
// the name ends within its field.
#include <cstring>

#include "characters/abilities.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr char kPath[] = "Abilities/SwordCut.txt";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(kPath, data, size);
  fuzz::Guarded<AbilityRecord> g;
  g.Fill();
  fuzz::Check(LoadAbilityFile(g.record, kPath) == 1, "a regular file loads");
  g.CheckBands();
  fuzz::Check(strnlen(g.record.name, sizeof g.record.name) < sizeof g.record.name,
              "the name ends in its field");
  return 0;
}
