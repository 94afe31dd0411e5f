// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Loading the ability records from their files.
#include "characters/abilities.h"

#include <cstring>

#include "files/data_file.h"

AbilityRecord gAbilities[kAbilityCount];

int LoadAbilityFile(AbilityRecord& ability, const char* path, DataScanLog* log) {
  DataFile data;
  if (!OpenDataFile(data, path)) return 0;
  data.log = log;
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
