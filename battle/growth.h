// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The hero's recovery and growth: healing, the award for an enemy, the
// experience needed for the next level and the stat growth of a level-up.
#pragma once

#include <cstdint>

#include "characters/enemies.h"
#include "characters/hero.h"

constexpr int16_t kHealAmount = 20;

// Raises gHero.hp by kHealAmount, no higher than the maximum (kStatMaxHp) nor
// than 32767; an hp already above the maximum drops to it.
void Heal();

// One draw r, then S + (r mod S) + S / 6 for the enemy's stat sum S, cut to 16
// bits. The first argument is not used. An enemy whose stats sum to 0 is worth
// 0 (the draw is still taken).
uint16_t EnemyAward(int unused, const EnemyRecord& enemy);

// Stores in hero.nextLevelExp the stat sum times the level (low 16 bits),
// rounded to tens below 100 and to hundreds from 100 on, halves rounding up.
void NextLevelExp(HeroRecord& hero);

// Raises each of the six stats by a small random step, twelve draws in all; a
// stat gains one more when (exp - nextLevelExp) mod 300 beats its bonus roll.
// Stats hold at 65535.
void LevelUpGrowth(HeroRecord& hero);
