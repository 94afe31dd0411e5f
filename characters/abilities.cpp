// Loading the ability records from their files.
#include "characters/abilities.h"

#include <cstring>

#include "frame/data_file.h"

AbilityRecord gAbilities[kAbilityCount];

namespace {

constexpr const char* kAbilityPaths[kAbilityCount] = {
    "Abilities/SwordCut.txt",          "Abilities/Flame.txt",
    "Abilities/BigRevolveSword.txt",   "Abilities/HellFlame.txt",
    "Abilities/AbsoluteObedience.txt",
};

// A 16-bit field keeps the low 16 bits of the number read (-1 gives 65535).
bool ScanLow16(DataFile& data, uint16_t& field) {
  int32_t value = 0;
  if (!ScanDataInt(data, value)) return false;
  field = static_cast<uint16_t>(value);
  return true;
}

bool ScanLow16(DataFile& data, int16_t& field) {
  uint16_t low = 0;
  if (!ScanLow16(data, low)) return false;
  field = static_cast<int16_t>(low);
  return true;
}

}  // namespace

int LoadAbilityFile(AbilityRecord& ability, const char* path) {
  DataFile data;
  if (!OpenDataFile(data, path)) return 0;
  // Each step reads only when the one before it succeeded.
  if (ScanDataToken(data, ability.name, sizeof ability.name) && ScanLow16(data, ability.valueA) &&
      ScanLow16(data, ability.power)) {
    ScanLow16(data, ability.bonus);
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
