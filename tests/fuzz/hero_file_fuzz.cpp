// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the hero status loader: the input is the file. Properties: nothing is
// read outside the file's buffer, the name stays within its field, the fields
// the file does not carry keep their values, and what is loaded saves and
// loads back the same.
#include <cstring>

#include "characters/hero.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr char kPath[] = "Hero_Info/Hero_Status_Info.txt";
constexpr uint16_t kArea = 0x1234;
constexpr int16_t kHp = -77;

void Prepare() {
  ResetHero();
  gHero.area = kArea;
  gHero.hp = kHp;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(kPath, data, size);
  Prepare();
  fuzz::Check(LoadHeroStatus() == 1, "a regular file loads");
  fuzz::Check(strnlen(gHero.name, sizeof gHero.name) < sizeof gHero.name,
              "the name ends in its field");
  fuzz::Check(gHero.area == kArea && gHero.hp == kHp, "area and hp are not read from the file");

  // A hero without a name is saved under a placeholder, so it cannot come back the same.
  if (gHero.name[0] == '\0') return 0;
  const HeroRecord loaded = gHero;
  fuzz::Check(SaveHeroStatus() == 1, "the record saves");
  Prepare();
  fuzz::Check(LoadHeroStatus() == 1, "the saved file loads");
  fuzz::Check(std::strcmp(gHero.name, loaded.name) == 0, "the name comes back");
  const size_t numbers = offsetof(HeroRecord, stats);
  fuzz::Check(
      std::memcmp(reinterpret_cast<const char*>(&gHero) + numbers,
                  reinterpret_cast<const char*>(&loaded) + numbers, sizeof gHero - numbers) == 0,
      "every number comes back");
  return 0;
}
