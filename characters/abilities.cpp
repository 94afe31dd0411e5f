// Loading the ability records from their files.
#include "characters/abilities.h"

#include <cstring>

#include "files/data_file.h"

AbilityRecord gAbilities[kAbilityCount];

namespace {

constexpr const char* kAbilityPaths[kAbilityCount] = {
    "Abilities/SwordCut.txt",          "Abilities/Flame.txt",
    "Abilities/BigRevolveSword.txt",   "Abilities/HellFlame.txt",
    "Abilities/AbsoluteObedience.txt",
};

}  // namespace

int LoadAbilityFile(AbilityRecord& ability, const char* path) {
  DataFile data;
  if (!OpenDataFile(data, path)) return 0;
  // Each step reads only when the one before it succeeded.
  if (ScanDataToken(data, ability.name, sizeof ability.name) &&
      ScanDataLow16(data, ability.valueA) && ScanDataLow16(data, ability.power)) {
    ScanDataLow16(data, ability.bonus);
  }
  CloseDataFile(data);
  return 1;
}

int LoadAbilities() {
  for (int i = 0; i < kAbilityCount; ++i) {
    if (LoadAbilityFile(gAbilities[i], kAbilityPaths[i]) == 0) return 0;
  }
  return 1;
}

void ResetAbilities() { std::memset(gAbilities, 0, sizeof gAbilities); }
