// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Damage formulas and opposed checks. Products of 16-bit fields wrap in 32
// bits and are then read as signed; floating steps stay in double precision in
// the order written, so every platform gets the same damage.
#include "battle/combat.h"

#include <cmath>

#include "battle/random.h"

namespace {

constexpr uint32_t kRollBase = 100;  // a level-0 roll spans 0..100
constexpr double kSpreadScale = 10.0;
constexpr double kSpreadShift = 4.0;
constexpr double kInt32Limit = 2147483648.0;  // 2^31

// a * b + c of 16-bit fields, modulo 2^32, read as signed.
int32_t SignedProduct(uint16_t a, uint16_t b, uint16_t c = 0) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * b + c);
}

// trunc(total) cut to 16 bits; 0 for a total that is not finite or whose
// truncation does not fit a signed 32-bit integer.
uint16_t CutDamage(double total) {
  if (!std::isfinite(total)) return 0;
  double whole = std::trunc(total);
  if (whole < -kInt32Limit || whole >= kInt32Limit) return 0;
  return static_cast<uint16_t>(static_cast<int32_t>(whole));
}

// The shared tail of both damage formulas. `span` is 2L + 100 for the
// attacker's (stand-in) level L; the roll is r mod (span + 1).
uint16_t Damage(int r, uint32_t span, int32_t powered, uint16_t defense, double experience,
                int32_t toughness) {
  if (defense == 0 || toughness == 0) return 0;
  uint32_t roll = static_cast<uint32_t>(r) % (span + 1);
  double base = static_cast<double>(powered) / static_cast<double>(defense);
  double experienceTerm = experience / static_cast<double>(toughness);
  int spread = DamageSpread(roll, span);
  double total = (base + experienceTerm) + static_cast<double>(spread);
  return CutDamage(total);
}

uint32_t LevelSpan(uint32_t level) { return 2 * level + kRollBase; }

// r mod (side + 1); a side of -1 has nothing to roll over and rolls 0.
int32_t SideRoll(int r, int16_t side) {
  int32_t modulus = static_cast<int32_t>(side) + 1;
  if (modulus == 0) return 0;
  return r % modulus;
}

// The low 16 bits of a 32-bit score, read as signed.
int16_t CutScore(uint32_t score) { return static_cast<int16_t>(static_cast<uint16_t>(score)); }

}  // namespace

int DamageSpread(uint32_t roll, uint32_t span) {
  if (span == 0) return 0;       // no range to spread over
  if (roll > span) roll = span;  // keeps the result within -4..6
  double scaled = static_cast<double>(roll) / static_cast<double>(span);
  scaled = scaled * kSpreadScale;
  scaled = scaled - kSpreadShift;
  return static_cast<int>(std::trunc(scaled));
}

uint16_t HeroDamage(const HeroRecord& hero, const EnemyRecord& enemy,
                    const AbilityRecord& ability) {
  int r = NextRandom();  // drawn before anything is read
  int32_t powered = SignedProduct(hero.stats[kStatAttack], ability.power, ability.bonus);
  int32_t toughness = SignedProduct(enemy.stats[kStatDefense], enemy.stats[kStatToughness]);
  return Damage(r, LevelSpan(hero.level), powered, enemy.stats[kStatDefense],
                static_cast<double>(hero.exp), toughness);
}

uint16_t EnemyDamage(const HeroRecord& hero, const EnemyRecord& enemy,
                     const AbilityRecord& ability) {
  int r = NextRandom();  // drawn before anything is read
  // The enemy fights at two thirds of the hero's level and experience.
  uint32_t standInLevel = (2 * static_cast<uint32_t>(hero.level)) / 3;
  uint32_t standInExp = (2 * hero.exp) / 3;  // the doubling wraps modulo 2^32
  int32_t powered = SignedProduct(enemy.stats[kStatAttack], ability.power, ability.bonus);
  int32_t toughness = SignedProduct(hero.stats[kStatDefense], hero.stats[kStatToughness]);
  return Damage(r, LevelSpan(standInLevel), powered, hero.stats[kStatDefense],
                static_cast<double>(standInExp), toughness);
}

int OpposedCheck(int16_t a, int16_t b, int16_t c) {
  int32_t rollA = SideRoll(NextRandom(), a);
  int16_t scoreA = CutScore(static_cast<uint32_t>(a + a / 2 + rollA));
  int32_t rollB = SideRoll(NextRandom(), b);
  int16_t scoreB = CutScore(static_cast<uint32_t>(b * c + rollB));
  return scoreA > scoreB ? 1 : 0;
}

int LevelOpposedCheck(int16_t a, int16_t b) {
  // 4 * b * level can pass 2^31, so the scores are formed modulo 2^32.
  uint32_t level = gHero.level;
  int32_t rollA = SideRoll(NextRandom(), a);
  int16_t scoreA = CutScore(2u * static_cast<uint32_t>(a) * level + static_cast<uint32_t>(rollA));
  int32_t rollB = SideRoll(NextRandom(), b);
  int16_t scoreB = CutScore(4u * static_cast<uint32_t>(b) * level + static_cast<uint32_t>(rollB));
  return scoreA > scoreB ? 1 : 0;
}
