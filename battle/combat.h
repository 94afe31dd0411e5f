// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Battle arithmetic: damage in both directions with an ability, and two
// opposed checks. They change nothing but the random state and draw nothing.
#pragma once

#include <cstdint>

#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"

// The damage the hero deals to the enemy with the ability: one draw, then
// attack over defense plus experience over the enemy's toughness plus a spread
// of -4..6 from the draw and the hero's level. The low 16 bits of the truncated
// total; 0 when a divisor is 0 or the total does not fit 32 bits.
uint16_t HeroDamage(const HeroRecord& hero, const EnemyRecord& enemy, const AbilityRecord& ability);

// The damage the enemy deals to the hero with the ability: as HeroDamage with
// the sides exchanged, two thirds of the hero's level and experience standing
// in for the enemy's.
uint16_t EnemyDamage(const HeroRecord& hero, const EnemyRecord& enemy,
                     const AbilityRecord& ability);

// The spread a roll in 0..span gives: trunc(roll / span * 10 - 4), -4..6.
// Truncation toward zero gives 0 nearly twice the rolls of any other value.
// A span of 0 gives 0; a roll above the span counts as the span.
int DamageSpread(uint32_t roll, uint32_t span);

// 1 when a + a/2 + a roll of 0..a beats b * c + a roll of 0..b, else 0 (a tie
// is 0). Two draws, the first for the a side. A side of -1 rolls 0.
int OpposedCheck(int16_t a, int16_t b, int16_t c);

// 1 when 2 * a * level + a roll of 0..a beats 4 * b * level + a roll of 0..b,
// with the level of gHero, else 0. Two draws; a side of -1 rolls 0.
int LevelOpposedCheck(int16_t a, int16_t b);
