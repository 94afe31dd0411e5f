// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The hero record and the hero status file.
#pragma once

#include <cstdint>

#include "characters/stats.h"
#include "files/data_file.h"

constexpr int kHeroNameSize = 16;
constexpr int kHeroMiscCount = 10;

struct HeroRecord {
  char name[kHeroNameSize];
  uint16_t stats[kStatCount];  // indexed by StatIndex
  uint32_t nextLevelExp;
  uint32_t exp;
  uint16_t level;
  uint16_t misc[kHeroMiscCount];
  uint16_t x;  // console column of the glyph's left half
  uint16_t y;  // console row
  uint16_t area;
  int16_t hp;
};

extern HeroRecord gHero;

inline constexpr char kHeroStatusPath[] = "Hero_Info/Hero_Status_Info.txt";

// 1 when the file was opened, whatever it held; 0 when it could not be. With
// a log, notes each token it read (for tools that report on the file).
int LoadHeroStatus(DataScanLog* log = nullptr);
// 1 when the record was written in full; 0 otherwise, leaving any earlier file.
int SaveHeroStatus();

void ResetHero();
