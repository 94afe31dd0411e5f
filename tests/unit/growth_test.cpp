// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Tests of healing, the enemy award, the next-level threshold and level-up
// growth.
#include "battle/growth.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "battle/random.h"
#include "frame/game_state.h"

namespace {

// Checks the battle arithmetic with exact numbers, which works because resetting the game state
// also restarts the random sequence: its first draw is 41, its second 18467. Tables reset before
// each row, so a row's expected value can assume the draws of a fresh run. The draw that follows a
// call then shows how many draws the call took. Tests that look for the range of results let the
// sequence run on instead, and count what turns up.
class GrowthTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGameState(); }
};

struct HealCase {
  uint16_t maximum;
  int16_t hp;
  int16_t healed;
};

// Healing adds 20, then caps at the maximum and at 32767, the top of the signed hp. With a maximum
// of 65535, hp 32760 would reach 32780 and is held at 32767. A maximum of 40000 must be compared
// as unsigned, since as a signed 16-bit number it would be negative and pull hp down. Hp above the
// maximum drops to it: 150 of 100 becomes 100.
TEST_F(GrowthTest, HealCases) {
  const HealCase cases[] = {
      {100, 0, 20},    {100, 95, 100},  {100, 100, 100},       {100, 150, 100},
      {100, -30, -10}, {0, -20, 0},     {65535, 32760, 32767}, {65535, 32767, 32767},
      {40000, 0, 20},  {10, 32760, 10}, {32767, 32750, 32767},
  };
  for (const HealCase& c : cases) {
    ResetGameState();
    gHero.stats[kStatMaxHp] = c.maximum;
    gHero.hp = c.hp;
    Heal();
    SCOPED_TRACE(testing::Message() << "hp " << c.hp << " of " << c.maximum);
    EXPECT_EQ(gHero.hp, c.healed);
  }
}

TEST_F(GrowthTest, HealTakesNoDraw) {
  gHero.stats[kStatMaxHp] = 100;
  Heal();
  EXPECT_EQ(NextRandom(), 41);
}

EnemyRecord EnemyWithStats(uint16_t s0, uint16_t s1, uint16_t s2, uint16_t s3, uint16_t s4,
                           uint16_t s5) {
  EnemyRecord enemy{};
  const uint16_t stats[] = {s0, s1, s2, s3, s4, s5};
  for (int i = 0; i < kStatCount; ++i) enemy.stats[i] = stats[i];
  return enemy;
}

struct AwardCase {
  const char* what;
  EnemyRecord enemy;
  uint16_t award;
};

// The award is the stat sum, plus a draw modulo that sum, plus a sixth of the sum. For sum 6 the
// first draw gives 41 mod 6 = 5, so 6 + 5 + 1 = 12. The total is cut to 16 bits at the end: 458786
// - 7 * 65536 = 34. A sum of 0 cannot serve as a divisor, yet that row still uses up its draw, so
// later draws keep their places.
TEST_F(GrowthTest, EnemyAwardCases) {
  const AwardCase cases[] = {
      {"sum 60: 60 + 41 + 10", EnemyWithStats(30, 10, 5, 5, 5, 5), 111},
      {"sum 6: 6 + 5 + 1", EnemyWithStats(1, 1, 1, 1, 1, 1), 12},
      {"every stat counts", EnemyWithStats(0, 0, 0, 0, 0, 60), 111},
      {"sum in 32 bits, award cut to 16: 393210 + 41 + 65535",
       EnemyWithStats(65535, 65535, 65535, 65535, 65535, 65535), 34},
      {"a stat sum of 0 is worth 0", EnemyWithStats(0, 0, 0, 0, 0, 0), 0},
  };
  for (const AwardCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGameState();
    EXPECT_EQ(EnemyAward(0, c.enemy), c.award);
    EXPECT_EQ(NextRandom(), 18467) << "the award takes exactly one draw";
  }
}

TEST_F(GrowthTest, AwardForSumSixCoversSevenToTwelve) {
  EnemyRecord enemy = EnemyWithStats(1, 1, 1, 1, 1, 1);
  bool seen[13] = {};
  // No reset inside the loop: it would repeat the draw 41 and give 12 each time.
  for (int i = 0; i < 600; ++i) {
    uint16_t award = EnemyAward(0, enemy);
    // These bounds must stop the test before the award is used as an index into the 13 flags.
    ASSERT_GE(award, 7);
    ASSERT_LE(award, 12);
    seen[award] = true;
  }
  for (int award = 7; award <= 12; ++award) EXPECT_TRUE(seen[award]) << award;
}

struct ThresholdCase {
  uint16_t statSum;  // put in stats[kStatMaxHp]; the rest 0
  uint16_t level;
  uint32_t threshold;
};

// The product of stat sum and level is cut to 16 bits and then rounded, halves going up. Below 10
// it stays as it is, from 10 to 99 it goes to the nearest ten, and from 100 to the nearest
// hundred. So 257 * 256 = 65792 is cut to 256 and becomes 300.
TEST_F(GrowthTest, NextLevelExpRounding) {
  const ThresholdCase cases[] = {
      {9, 1, 9},         {34, 1, 30},       {35, 1, 40},       {95, 1, 100},
      {149, 1, 100},     {150, 1, 200},     {257, 256, 300},   {500, 0, 0},
      {10, 1, 10},       {14, 1, 10},       {99, 1, 100},      {100, 1, 100},
      {65535, 1, 65500}, {65450, 1, 65500}, {65449, 1, 65400}, {1, 5, 5},
  };
  for (const ThresholdCase& c : cases) {
    ResetGameState();
    HeroRecord hero{};
    hero.stats[kStatMaxHp] = c.statSum;
    hero.level = c.level;
    // A stale value, so that a threshold left unwritten shows up, also where the product is 0.
    hero.nextLevelExp = 12345;
    NextLevelExp(hero);
    SCOPED_TRACE(testing::Message() << "sum " << c.statSum << " level " << c.level);
    EXPECT_EQ(hero.nextLevelExp, c.threshold);
  }
}

TEST_F(GrowthTest, NextLevelExpSumsAllSixStats) {
  HeroRecord hero{};
  const uint16_t stats[] = {100, 10, 20, 30, 40, 50};  // sum 250
  for (int i = 0; i < kStatCount; ++i) hero.stats[i] = stats[i];
  hero.level = 2;
  NextLevelExp(hero);
  EXPECT_EQ(hero.nextLevelExp, 500u);
  // The sum of six full stats passes 16 bits before the product is cut.
  for (uint16_t& stat : hero.stats) stat = 65535;
  hero.level = 1;
  NextLevelExp(hero);  // 393210 mod 65536 = 65530
  EXPECT_EQ(hero.nextLevelExp, 65500u);
}

struct GrowthCase {
  const char* what;
  uint32_t exp;
  uint32_t nextLevelExp;
  uint16_t before[kStatCount];
  uint16_t after[kStatCount];
};

// Here d is exp minus nextLevelExp in unsigned 32 bits, modulo 300: 999 - 1000 wraps to
// 4294967295, which leaves 195. The hp bonus roll of 167 lies below 195 but not below 150, so hp
// ends at 105 in the one row and 104 in the other.
TEST_F(GrowthTest, LevelUpGrowthFreshRuns) {
  // A fresh run's bonus rolls are 167, 100, 124, 258, 164 and 245.
  const GrowthCase cases[] = {
      {"d 150", 450, 300, {100, 10, 10, 10, 10, 10}, {104, 12, 11, 11, 11, 11}},
      {"d 0", 300, 300, {100, 10, 10, 10, 10, 10}, {104, 11, 11, 11, 11, 11}},
      {"a difference of 300 gives d 0",
       600,
       300,
       {100, 10, 10, 10, 10, 10},
       {104, 11, 11, 11, 11, 11}},
      {"d 299", 599, 300, {100, 10, 10, 10, 10, 10}, {105, 12, 11, 12, 12, 11}},
      {"exp below the threshold wraps: d 195",
       999,
       1000,
       {100, 10, 10, 10, 10, 10},
       {105, 12, 11, 11, 12, 11}},
      {"stats hold at 65535",
       450,
       300,
       {65533, 65535, 65534, 65535, 65535, 65535},
       {65535, 65535, 65535, 65535, 65535, 65535}},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGameState();
    HeroRecord hero{};
    hero.exp = c.exp;
    hero.nextLevelExp = c.nextLevelExp;
    for (int i = 0; i < kStatCount; ++i) hero.stats[i] = c.before[i];
    LevelUpGrowth(hero);
    for (int i = 0; i < kStatCount; ++i) EXPECT_EQ(hero.stats[i], c.after[i]) << "stat " << i;
    EXPECT_EQ(NextRandom(), 23281) << "growth takes exactly twelve draws";
  }
}

TEST_F(GrowthTest, LevelUpGrowthStepsStayInTheirRanges) {
  struct Range {
    uint32_t exp;
    int hpLow, hpHigh, statLow, statHigh;
    int hpCommonLow;  // an hp step of 3 at d 299 needs a bonus roll of 299: too rare to wait for
  };
  // One range at a time, so a stat out of range stops that row only.
  auto checkRange = [](const Range& r) {
    bool seenHp[9] = {};
    bool seenStat[4] = {};
    for (int run = 0; run < 2000; ++run) {
      // The stats start at zero, so after growth each stat is the step itself and can index the
      // flags.
      HeroRecord hero{};
      hero.exp = r.exp;
      hero.nextLevelExp = 300;
      LevelUpGrowth(hero);
      ASSERT_GE(hero.stats[kStatMaxHp], r.hpLow);
      ASSERT_LE(hero.stats[kStatMaxHp], r.hpHigh);
      seenHp[hero.stats[kStatMaxHp]] = true;
      for (int i = 1; i < kStatCount; ++i) {
        ASSERT_GE(hero.stats[i], r.statLow);
        ASSERT_LE(hero.stats[i], r.statHigh);
        seenStat[hero.stats[i]] = true;
      }
    }
    for (int g = r.hpCommonLow; g <= r.hpHigh; ++g) EXPECT_TRUE(seenHp[g]) << "hp step " << g;
    for (int g = r.statLow; g <= r.statHigh; ++g) EXPECT_TRUE(seenStat[g]) << "stat step " << g;
  };
  // d 0: no bonus; d 299: a bonus for every roll below 299.
  for (Range r : {Range{300, 3, 7, 1, 2, 3}, Range{599, 3, 8, 1, 3, 4}}) {
    SCOPED_TRACE(testing::Message() << "exp " << r.exp);
    checkRange(r);
  }
}

}  // namespace
