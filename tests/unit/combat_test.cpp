// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Tests of the damage formulas and the opposed checks.
#include "battle/combat.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "battle/random.h"
#include "frame/game_state.h"

namespace {

// Pins the damage and check formulas to exact numbers by making the random draws predictable.
// ResetGameState starts the random run afresh, after which NextRandom yields kSequence in order
// and SkipDraws moves on to a chosen value. A table test resets, fills its inputs, calls one
// function and compares the result. Where a test draws once more after the call, that value shows
// how many draws the call took. DamageSpread is handed its roll as an argument, so its tests need
// no fixture.
class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGameState(); }
};

// The first values of a fresh run.
constexpr int kSequence[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};

// Discards draws so the next one is the (skip + 1)-th value of the run.
void SkipDraws(int skip) {
  for (int i = 0; i < skip; ++i) NextRandom();
}

// Rolls run from 0 to span, both included, and the roll's share of the span in tenths picks the
// spread. Up to three tenths it rounds up, giving -4 to -1; from there to below five tenths it is
// 0; from five tenths on it rounds down, giving 1 to 6. Roll 101 of 102 is just short of ten
// tenths and so gives 5, not 6.
struct SpreadCase {
  uint32_t roll;
  uint32_t span;
  int spread;
};

TEST(DamageSpreadTest, FollowsTheTableAtItsEndsAndTens) {
  const SpreadCase cases[] = {
      {0, 100, -4},  {1, 100, -3},  {10, 100, -3}, {11, 100, -2},   {20, 100, -2},
      {21, 100, -1}, {30, 100, -1}, {31, 100, 0},  {49, 100, 0},    {50, 100, 1},
      {59, 100, 1},  {60, 100, 2},  {89, 100, 4},  {90, 100, 5},    {99, 100, 5},
      {100, 100, 6}, {0, 102, -4},  {102, 102, 6}, {0, 131170, -4}, {131170, 131170, 6},
      {101, 102, 5}, {41, 102, 0},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "roll " << c.roll << " of " << c.span);
    EXPECT_EQ(DamageSpread(c.roll, c.span), c.spread);
  }
}

TEST(DamageSpreadTest, ZeroTakesNearlyTwiceTheRollsOfOtherValues) {
  int counts[11] = {};
  // Adding 4 maps spreads -4 to 6 onto indexes 0 to 10. The 101 rolls divide into 1 + 19 + 1 + 8 *
  // 10.
  for (uint32_t roll = 0; roll <= 100; ++roll) ++counts[DamageSpread(roll, 100) + 4];
  EXPECT_EQ(counts[0], 1);   // -4 only at roll 0
  EXPECT_EQ(counts[4], 19);  // 0 for rolls 31..49
  EXPECT_EQ(counts[10], 1);  // 6 only at roll 100
  for (int spread : {1, 2, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(counts[spread], 10) << spread - 4;
}

// The rows follow (attack * power + bonus) / defense + exp / (defense * toughness) + spread, cut
// toward zero and kept in 16 bits. The first row gives 35 / 7 + 100 / 28 + 0 = 8.571, so 8. A zero
// divisor makes the damage 0.
struct HeroDamageCase {
  const char* what;
  int skip;  // draws taken before the damage
  uint16_t heroAttack;
  uint32_t heroExp;
  uint16_t heroLevel;
  uint16_t power;
  uint16_t bonus;
  uint16_t enemyDefense;
  uint16_t enemyToughness;  // stats[kStatToughness]
  uint16_t damage;
};

TEST_F(CombatTest, HeroDamageCases) {
  // Products are taken in 32 bits and read as signed: 65535 * 65535 becomes -131071, adding 65533
  // gives -65538, and dividing by 43692 gives -1.5. Likewise 393213 / -131071 is -3, which a tiny
  // positive first term lifts to just above -3, so it truncates to -2, stored as 65534. A total
  // past 32 bits gives 0 and not its low 16 bits, which would be 34.
  const HeroDamageCase cases[] = {
      {"worked example: 5 + 3.571 + 0", 0, 10, 100, 1, 3, 5, 7, 4, 8},
      {"enemy defense 0", 0, 10, 100, 1, 3, 5, 0, 4, 0},
      {"toughness product 0", 0, 10, 100, 1, 3, 5, 7, 0, 0},
      {"total -1.5 truncates to -1", 0, 65535, 0, 1, 65535, 65533, 43692, 1, 0xFFFF},
      {"total 2^16 + 10.5 keeps the low 16 bits", 0, 65535, 0, 1, 2, 23, 2, 1, 10},
      {"total beyond 32 bits", 0, 10, 0xFFFFFFFF, 1, 3, 5, 1, 1, 0},
      {"toughness product read as signed", 0, 10, 393213, 1, 3, 5, 65535, 65535, 65534},
      {"roll 0 of level 106 spreads -4", 1, 10, 100, 106, 3, 5, 7, 4, 4},
      {"roll 170 of level 35 spreads 6", 1, 10, 100, 35, 3, 5, 7, 4, 14},
  };
  for (const HeroDamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGameState();
    // The roll is the draw modulo 2 * level + 101. With one value skipped the draw is 18467:
    // modulo 313 at level 106 it is 0, and modulo 171 at level 35 it is 170, the two ends of the
    // spread.
    SkipDraws(c.skip);
    HeroRecord hero{};
    hero.stats[kStatAttack] = c.heroAttack;
    hero.exp = c.heroExp;
    hero.level = c.heroLevel;
    EnemyRecord enemy{};
    enemy.stats[kStatDefense] = c.enemyDefense;
    enemy.stats[kStatToughness] = c.enemyToughness;
    AbilityRecord ability{};
    ability.power = c.power;
    ability.bonus = c.bonus;
    EXPECT_EQ(HeroDamage(hero, enemy, ability), c.damage);
    // The damage takes exactly one draw, even when a divisor is 0.
    EXPECT_EQ(NextRandom(), kSequence[c.skip + 1]);
  }
}

// Has the shape of the hero's formula, but the second term uses exp * 2 / 3 in whole numbers: 100
// gives 66, and 66 / (6 * 5) = 2.2. Doubling 0x8000001E wraps to 60, which leaves 20 / 30 and a
// total of 7.5.
struct EnemyDamageCase {
  const char* what;
  int skip;
  uint16_t enemyAttack;
  uint16_t power;
  uint16_t bonus;
  uint16_t heroDefense;
  uint16_t heroToughness;  // stats[kStatToughness]
  uint32_t heroExp;
  uint16_t heroLevel;
  uint16_t damage;
};

TEST_F(CombatTest, EnemyDamageCases) {
  // M takes the place of the level in the roll, so the draw is reduced modulo 2 * M + 101. For
  // level 2, 18467 modulo 103 is 30, spread -1; for level 3, modulo 105 it is 92, spread 4.
  const EnemyDamageCase cases[] = {
      {"worked example: 6.833 + 2.2 + 0", 0, 12, 3, 5, 6, 5, 100, 1, 9},
      {"hero defense 0", 0, 12, 3, 5, 0, 5, 100, 1, 0},
      {"toughness product 0", 0, 12, 3, 5, 6, 0, 100, 1, 0},
      // The second draw, 18467, shows the stand-in level M = 2L div 3.
      {"level 0: M 0, roll 85", 1, 12, 3, 5, 6, 5, 100, 0, 13},
      {"level 1: M 0, roll 85", 1, 12, 3, 5, 6, 5, 100, 1, 13},
      {"level 2: M 1, roll 30", 1, 12, 3, 5, 6, 5, 100, 2, 8},
      {"level 3: M 2, roll 92", 1, 12, 3, 5, 6, 5, 100, 3, 13},
      {"level 4: M 2, roll 92", 1, 12, 3, 5, 6, 5, 100, 4, 13},
      {"doubled experience wraps in 32 bits", 0, 12, 3, 5, 6, 5, 0x8000001E, 1, 7},
  };
  for (const EnemyDamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGameState();
    SkipDraws(c.skip);
    HeroRecord hero{};
    hero.stats[kStatDefense] = c.heroDefense;
    hero.stats[kStatToughness] = c.heroToughness;
    hero.exp = c.heroExp;
    hero.level = c.heroLevel;
    EnemyRecord enemy{};
    enemy.stats[kStatAttack] = c.enemyAttack;
    AbilityRecord ability{};
    ability.power = c.power;
    ability.bonus = c.bonus;
    EXPECT_EQ(EnemyDamage(hero, enemy, ability), c.damage);
  }
}

TEST_F(CombatTest, DamageDrawsBeforeReadingAnything) {
  // Healthy records and broken ones advance the source alike.
  HeroRecord hero{};
  EnemyRecord enemy{};
  AbilityRecord ability{};
  HeroDamage(hero, enemy, ability);
  EnemyDamage(hero, enemy, ability);
  EXPECT_EQ(NextRandom(), 6334);
}

struct CheckCase {
  const char* what;
  int16_t a;
  int16_t b;
  int16_t c;  // OpposedCheck's factor; the hero's level for LevelOpposedCheck
  int result;
};

TEST_F(CombatTest, OpposedCheckCases) {
  // Side a scores draw % (a + 1) + 3 * a / 2 and side b scores draw % (b + 1) + b * c; the result
  // is 1 only when a's score is higher. In the first row 41 % 11 + 15 = 23 beats 18467 % 6 + 10 =
  // 15. A side of -1 would make the modulus 0, so its roll is taken as 0.
  const CheckCase cases[] = {
      {"worked example: 23 against 15", 10, 5, 2, 1},
      {"a 0 rolls 0, a tie gives 0", 0, 0, 0, 0},
      {"a score past 2^15 turns negative and loses", 32767, 0, 0, 0},
      {"5 against 6", 3, 1, 5, 0},
      {"negative sides: -6 against -4", -5, -6, 1, 0},
      {"a side of -1 rolls 0: -1 against -1 ties", -1, -1, 1, 0},
      {"b side of -1 rolls 0: 23 against -1", 10, -1, 1, 1},
      {"a side of -1 rolls 0: -1 against -2", -1, -1, 2, 1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGameState();
    EXPECT_EQ(OpposedCheck(c.a, c.b, c.c), c.result);
    EXPECT_EQ(NextRandom(), 6334) << "a check takes exactly two draws";
  }
}

TEST_F(CombatTest, LevelOpposedCheckCases) {
  // The rolls are those of OpposedCheck, but the added parts are 2 * a * level and 4 * b * level:
  // 8 + 20 against 5 + 20 in the first row. At level 300 the scores 60041 and 60005 become -5495
  // and -5531 in 16 bits and still compare in the same order.
  const CheckCase cases[] = {
      {"worked example: 28 against 25", 10, 5, 1, 1},
      {"level 0 leaves the rolls: 8 against 5", 10, 5, 0, 1},
      {"2 * a * level wraps in 32 bits: 43 against 0", 32767, 0, static_cast<int16_t>(65535u), 1},
      {"scores cut to 16 bits: -5495 against -5531", 100, 50, 300, 1},
      {"sides of -1 roll 0: -6 against -12", -1, -1, 3, 1},
      {"equal scores give 0", 0, 0, 7, 0},
      {"6 against 25 loses", 2, 5, 1, 0},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGameState();
    // The table stores the level as int16_t, so the row for 65535 holds -1; the cast restores
    // 65535.
    gHero.level = static_cast<uint16_t>(c.c);
    EXPECT_EQ(LevelOpposedCheck(c.a, c.b), c.result);
    EXPECT_EQ(NextRandom(), 6334) << "a check takes exactly two draws";
  }
}

}  // namespace
