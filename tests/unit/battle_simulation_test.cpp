// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The battle simulation on the shipped world: the foes it fights, its records,
// a repeatable run, the game's state given back, and what each strategy does.
#include "adventure/battle_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "adventure/adventure_state.h"
#include "battle/random.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/screen_buffer.h"
#include "frame/game_state.h"
#include "world/map_files.h"

namespace {

class BattleSimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(KINGSGATE_SHIPPED_WORLD_DIR);
    LoadMap(kFirstMap);
    ASSERT_EQ(LoadHeroStatus(), 1);
    ASSERT_EQ(LoadEnemyTemplates(), 1);
    ASSERT_EQ(LoadAbilities(), 1);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    ResetGameState();
  }

  static SimulationSettings Small() {
    SimulationSettings settings;
    settings.maxLevel = 4;
    settings.battles = 40;
    return settings;
  }

  std::filesystem::path previous_;
};

TEST_F(BattleSimulationTest, FightsEveryPlacedKindAtEveryLevelWithEveryStrategy) {
  const SimulationResult result = SimulateBattles(Small());
  const std::vector<int16_t> kinds = {kPawn, kKnight, kBishop, kRook, kQueen, kKing};
  EXPECT_EQ(result.kinds, kinds);
  ASSERT_EQ(result.rows.size(), kinds.size() * 4 * kStrategyCount);
  size_t i = 0;
  for (int16_t kind : kinds) {
    for (int level = 1; level <= 4; ++level) {
      for (int s = 0; s < kStrategyCount; ++s) {
        const SimulationRow& row = result.rows[i++];
        SCOPED_TRACE(testing::Message() << kind << " " << level << " " << s);
        EXPECT_EQ(row.kind, kind);
        EXPECT_EQ(row.level, level);
        EXPECT_EQ(row.strategy, static_cast<Strategy>(s));
        EXPECT_EQ(row.battles, 40);
        EXPECT_EQ(row.wins + row.escapes + row.losses + row.stalemates, 40);
        EXPECT_DOUBLE_EQ(row.winRate, row.wins / 40.0);
        EXPECT_GE(row.meanTurns, 1.0);
        EXPECT_LE(row.meanHpLeft, row.heroMaxHp);
        EXPECT_LE(row.hpShare, 1.0);
        EXPECT_NEAR(row.hpShare * row.heroMaxHp, row.meanHpLeft, 1e-6) << "one hero a row";
        if (kind >= kQueen) {
          EXPECT_EQ(row.escapes, 0) << "no one flees from a boss";
        }
      }
    }
  }
  ASSERT_EQ(result.bosses.size(), 2u * kStrategyCount);
  EXPECT_EQ(result.bosses[0].kind, kQueen);
  EXPECT_EQ(result.bosses[kStrategyCount].kind, kKing);
}

TEST_F(BattleSimulationTest, TheSameSeedGivesTheSameRecordsAndTheStateIsGivenBack) {
  gRandomState = 12345;
  gHero.hp = 7;
  const HeroRecord hero = gHero;
  const ScreenBuffer screen = EmulatedScreen();
  const SimulationResult first = SimulateBattles(Small());
  EXPECT_EQ(gRandomState, 12345u);
  EXPECT_EQ(std::memcmp(&gHero, &hero, sizeof hero), 0);
  EXPECT_EQ(std::memcmp(&EmulatedScreen(), &screen, sizeof screen), 0);
  EXPECT_EQ(gAdventure.enemyCount, 0);

  const SimulationResult second = SimulateBattles(Small());
  ASSERT_EQ(first.rows.size(), second.rows.size());
  for (size_t i = 0; i < first.rows.size(); ++i) {
    EXPECT_EQ(first.rows[i].wins, second.rows[i].wins) << i;
    EXPECT_EQ(first.rows[i].meanTurns, second.rows[i].meanTurns) << i;
  }
  SimulationSettings other = Small();
  other.seed = 99;
  const SimulationResult third = SimulateBattles(other);
  bool differs = false;
  for (size_t i = 0; i < first.rows.size(); ++i) {
    differs = differs || first.rows[i].meanTurns != third.rows[i].meanTurns;
  }
  EXPECT_TRUE(differs) << "another seed plays other battles";
}

// Only the fleeing strategy gets away, never from a boss, and only once it
// is hurt; only the herbs strategy eats herbs, and none when it carries none.
TEST_F(BattleSimulationTest, OnlyTheirStrategiesFleeAndEatHerbs) {
  SimulationSettings settings = Small();
  const SimulationResult result = SimulateBattles(settings);
  int fled = 0;
  double herbs = 0;
  for (const SimulationRow& row : result.rows) {
    SCOPED_TRACE(testing::Message()
                 << row.kind << " " << row.level << " " << StrategyName(row.strategy));
    if (row.strategy != Strategy::FleeWhenHurt || row.kind >= kQueen) {
      EXPECT_EQ(row.escapes, 0);
    }
    if (row.strategy != Strategy::Herbs) {
      EXPECT_EQ(row.meanHerbs, 0.0);
    }
    EXPECT_LE(row.meanHerbs, settings.herbs);
    if (row.strategy == Strategy::FleeWhenHurt) fled += row.escapes;
    if (row.strategy == Strategy::Herbs) herbs += row.meanHerbs;
  }
  EXPECT_GT(fled, 0) << "a Rook at level 1 hurts enough to flee from";
  EXPECT_GT(herbs, 0.0);
  settings.herbs = 0;
  for (const SimulationRow& row : SimulateBattles(settings).rows) EXPECT_EQ(row.meanHerbs, 0.0);
}

// The same battles are harder the harder the difficulty.
TEST_F(BattleSimulationTest, HarderDifficultiesWinLess) {
  int wins[kDifficultyCount] = {};
  for (int d = 0; d < kDifficultyCount; ++d) {
    SimulationSettings settings = Small();
    settings.difficulty = static_cast<Difficulty>(d);
    for (const SimulationRow& row : SimulateBattles(settings).rows) wins[d] += row.wins;
  }
  EXPECT_GT(wins[0], wins[1]);
  EXPECT_GT(wins[1], wins[2]);
}

// The best of a row: the most wins; then fewer herbs, more hit points left
// and fewer turns, each only beyond what chance alone makes of one plan.
TEST(BestStrategyTest, WinsThenHerbsThenHitPointsThenTurns) {
  const auto row = [](double winRate, double herbs, double hpLeft, double turns) {
    SimulationRow r{};
    r.heroMaxHp = 100;
    r.winRate = winRate;
    r.meanHerbs = herbs;
    r.meanHpLeft = hpLeft;
    r.hpShare = hpLeft / 100;
    r.meanTurns = turns;
    return r;
  };
  const struct {
    const char* name;
    Strategy changed;
    SimulationRow row;
    Strategy best;
  } cases[] = {
      {"more wins", Strategy::Herbs, row(0.9, 2, 10, 9), Strategy::Herbs},
      {"wins alike, fewer herbs", Strategy::BothUp, row(0.803, 0, 10, 9), Strategy::BothUp},
      {"wins alike, more herbs", Strategy::Herbs, row(0.803, 2, 90, 1), Strategy::Strongest},
      {"more hit points left", Strategy::DefendFirst, row(0.8, 1, 60, 9), Strategy::DefendFirst},
      {"hit points alike, fewer turns", Strategy::WeakSpot, row(0.8, 1, 50.5, 2),
       Strategy::WeakSpot},
      {"all alike", Strategy::BuffFirst, row(0.8, 1.02, 50.2, 4.95), Strategy::Strongest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulationRow rows[kStrategyCount];
    for (SimulationRow& r : rows) r = row(0.8, 1, 50, 5);
    rows[static_cast<int>(c.changed)] = c.row;
    EXPECT_EQ(BestStrategy(rows), c.best);
  }
}

// The way to the bosses on the shipped world: each boss met at a level the
// runs agree on, the King later than the Queen, the lesser foes at the
// levels they come at; the same settings give the same figures, and the
// game's state is given back.
TEST_F(BattleSimulationTest, TheWayToTheBossesIsPlayedRunByRun) {
  ArrivalSettings settings;
  settings.runs = 40;
  settings.battles = 200;
  gRandomState = 777;
  const HeroRecord hero = gHero;
  const ArrivalResult result = SimulateArrivals(settings);
  EXPECT_EQ(gRandomState, 777u);
  EXPECT_EQ(std::memcmp(&gHero, &hero, sizeof hero), 0);
  EXPECT_EQ(gAdventure.enemyCount, 0);
  ASSERT_EQ(result.bosses.size(), 2u);
  const ArrivalRow& queen = result.bosses[0];
  const ArrivalRow& king = result.bosses[1];
  EXPECT_EQ(queen.kind, kQueen);
  EXPECT_EQ(king.kind, kKing);
  EXPECT_GT(king.level, queen.level);
  for (const ArrivalRow& row : result.bosses) {
    EXPECT_LE(row.lowest, row.level);
    EXPECT_GE(row.highest, row.level);
    EXPECT_EQ(row.herbs, kMostHerbsCarried) << "the shipped world lays more than he carries";
    for (const SimulationRow& strategy : row.strategies) {
      EXPECT_EQ(strategy.battles, 200);
      EXPECT_EQ(strategy.escapes, 0);
    }
  }
  int16_t kind = -1;
  int16_t level = 0;
  double share = 0;
  for (const ArrivalRow& row : result.foes) {
    if (row.kind != kind) {
      EXPECT_GT(row.kind, kind) << "by kind";
      kind = row.kind;
      share = 0;
    } else {
      EXPECT_GT(row.level, level) << "then by level";
    }
    level = row.level;
    EXPECT_GE(row.share, kLeastArrivalShare);
    share += row.share;
    EXPECT_LE(share, 1.0 + 1e-9);
  }
  const ArrivalResult again = SimulateArrivals(settings);
  ASSERT_EQ(again.foes.size(), result.foes.size());
  for (size_t i = 0; i < result.foes.size(); ++i) {
    EXPECT_EQ(again.foes[i].strategies[0].wins, result.foes[i].strategies[0].wins) << i;
  }
}

// What the shipped world is tuned for, on normal difficulty: a hero who
// fights everything on his way meets each boss at a level where blows alone
// win less than half the fights and the best plan more than four in five;
// and among the lesser foes at the levels he meets them, not every kind is
// best fought the same way.
TEST_F(BattleSimulationTest, TheShippedWorldAsksForAPlanAtEachBoss) {
  ArrivalSettings settings;
  settings.runs = 100;
  settings.battles = 1000;
  const ArrivalResult result = SimulateArrivals(settings);
  ASSERT_EQ(result.bosses.size(), 2u);
  for (const ArrivalRow& boss : result.bosses) {
    SCOPED_TRACE(kEnemyKindNames[boss.kind]);
    EXPECT_LT(boss.strategies[static_cast<int>(Strategy::Strongest)].winRate, 0.5);
    EXPECT_GT(boss.strategies[static_cast<int>(boss.best)].winRate, 0.8);
  }
  // Each kind's best where the hero most often meets it.
  const ArrivalRow* most[kPooledKindCount] = {};
  for (const ArrivalRow& row : result.foes) {
    if (most[row.kind] == nullptr || row.share > most[row.kind]->share) most[row.kind] = &row;
  }
  std::vector<Strategy> bests;
  for (const ArrivalRow* row : most) {
    if (row == nullptr) continue;
    if (std::find(bests.begin(), bests.end(), row->best) == bests.end()) bests.push_back(row->best);
  }
  EXPECT_GE(bests.size(), 2u) << "one plan for every kind";
}

TEST_F(BattleSimulationTest, LevelsBelowTheWorldsHeroAreLeftOut) {
  gHero.level = 3;
  const SimulationResult result = SimulateBattles(Small());
  ASSERT_FALSE(result.rows.empty());
  for (const SimulationRow& row : result.rows) EXPECT_GE(row.level, 3);
  EXPECT_EQ(result.rows.size(), result.kinds.size() * 2 * kStrategyCount);
}

}  // namespace
