// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Healing, the enemy award, the next-level threshold and level-up growth.
// Sums that pass a field's range hold at its limit instead of wrapping, so a
// strong hero never turns weak.
#include "battle/growth.h"

#include <cstdint>
#include <limits>

#include "battle/random.h"

namespace {

constexpr uint32_t kLowBitsMask = 0xFFFF;
constexpr uint32_t kTensLimit = 100;
constexpr uint32_t kTensFloor = 10;
constexpr uint32_t kTen = 10;
constexpr uint32_t kHundred = 100;
constexpr uint32_t kAwardShareDivisor = 6;

constexpr uint32_t kBonusRange = 300;  // bonus rolls and the difference lie in 0..299
constexpr int kHpGrowthLow = 3;        // 5 with a spread of -2..+2
constexpr int kHpGrowthSpread = 5;
constexpr int kStatGrowthLow = -1;  // 1 with a spread of -2..+1
constexpr int kStatGrowthSpread = 4;
constexpr int kStatGrowthFloor = 1;

constexpr int32_t kHpLimit = std::numeric_limits<int16_t>::max();
constexpr uint32_t kStatLimit = std::numeric_limits<uint16_t>::max();

// Rounds v to the nearest multiple of `step`, a remainder of half a step
// rounding up.
uint32_t RoundToNearest(uint32_t v, uint32_t step) {
  uint32_t m = v % step;
  return m >= step / 2 ? v + (step - m) : v - m;
}

void AddHolding(uint16_t& stat, int gain) {
  uint32_t sum = stat + static_cast<uint32_t>(gain);
  stat = static_cast<uint16_t>(sum > kStatLimit ? kStatLimit : sum);
}

// The step roll and then the bonus roll of one stat.
int GrowthStep(int low, int spread, uint32_t difference) {
  int g = NextRandom() % spread + low;
  uint32_t bonusRoll = static_cast<uint32_t>(NextRandom()) % kBonusRange;
  if (difference > bonusRoll) ++g;
  return g;
}

}  // namespace

void Heal() {
  int32_t hp = gHero.hp + kHealAmount;
  if (hp > kHpLimit) hp = kHpLimit;
  int32_t maximum = gHero.stats[kStatMaxHp];
  if (hp > maximum) hp = maximum > kHpLimit ? kHpLimit : maximum;
  gHero.hp = static_cast<int16_t>(hp);
}

uint16_t EnemyAward(int /*unused*/, const EnemyRecord& enemy) {
  int r = NextRandom();  // drawn before anything is read
  uint32_t sum = 0;
  for (uint16_t stat : enemy.stats) sum += stat;
  if (sum == 0) return 0;
  uint32_t award = sum + static_cast<uint32_t>(r) % sum + sum / kAwardShareDivisor;
  return static_cast<uint16_t>(award);
}

void NextLevelExp(HeroRecord& hero) {
  uint32_t sum = 0;
  for (uint16_t stat : hero.stats) sum += stat;
  uint32_t v = (sum * hero.level) & kLowBitsMask;  // only the low 16 bits count
  if (v >= kTensFloor && v < kTensLimit) v = RoundToNearest(v, kTen);
  if (v >= kTensLimit) v = RoundToNearest(v, kHundred);
  hero.nextLevelExp = v;
}

void LevelUpGrowth(HeroRecord& hero) {
  uint32_t difference = (hero.exp - hero.nextLevelExp) % kBonusRange;  // wraps when exp is less
  AddHolding(hero.stats[kStatMaxHp], GrowthStep(kHpGrowthLow, kHpGrowthSpread, difference));
  for (int i = kStatMaxHp + 1; i < kStatCount; ++i) {
    int g = GrowthStep(kStatGrowthLow, kStatGrowthSpread, difference);
    if (g < kStatGrowthFloor) g = kStatGrowthFloor;
    AddHolding(hero.stats[i], g);
  }
}
