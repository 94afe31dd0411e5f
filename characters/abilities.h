// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The five ability records and the loading of their files.
#pragma once

#include <cstdint>

#include "files/data_file.h"

constexpr int kAbilityNameSize = 20;
constexpr int kAbilityCount = 5;

enum AbilityIndex { kSwordCut, kFlame, kBigRevolveSword, kHellFlame, kAbsoluteObedience };

struct AbilityRecord {
  char name[kAbilityNameSize];
  int16_t valueA;
  uint16_t power;  // multiplies the attacker's attack in the damage formulas
  uint16_t bonus;  // added to that product
};

// Indexed by AbilityIndex.
extern AbilityRecord gAbilities[kAbilityCount];

// The file of each ability, indexed by AbilityIndex.
inline constexpr const char* kAbilityPaths[kAbilityCount] = {
    "Abilities/SwordCut.txt",          "Abilities/Flame.txt",
    "Abilities/BigRevolveSword.txt",   "Abilities/HellFlame.txt",
    "Abilities/AbsoluteObedience.txt",
};

// Reads the name and then up to three numbers (valueA, power, bonus); fields
// after the point where the file ends or a number fails to start keep their
// values. 1 when the file was opened, whatever it held; 0 when it could not be,
// leaving the record unchanged. With a log, notes each token it read.
int LoadAbilityFile(AbilityRecord& ability, const char* path, DataScanLog* log = nullptr);

// Loads the five records in index order. 1 when all five files were opened; 0
// as soon as one could not be, leaving it and the later records unchanged.
int LoadAbilities();

void ResetAbilities();
