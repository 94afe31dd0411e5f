// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The battle simulation on the shipped world: the foes it fights, its records,
// a repeatable run, the game's state given back, and what each strategy does.
#include "adventure/battle_simulation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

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

TEST_F(BattleSimulationTest, OnlyTheFleeingStrategyEscapesAndOnlyFromStrongerFoes) {
  const SimulationResult result = SimulateBattles(Small());
  for (const SimulationRow& row : result.rows) {
    SCOPED_TRACE(testing::Message()
                 << row.kind << " " << row.level << " " << StrategyName(row.strategy));
    if (row.strategy != Strategy::FleeStronger) {
      EXPECT_EQ(row.escapes, 0);
    }
  }
  // The level-1 hero (stats summing to 57) flees from the Rook (96), never
  // from the Pawn (34).
  for (const SimulationRow& row : result.rows) {
    if (row.level != 1 || row.strategy != Strategy::FleeStronger) continue;
    if (row.kind == kRook) {
      EXPECT_EQ(row.wins, 0);
    }
    if (row.kind == kPawn) {
      EXPECT_EQ(row.escapes, 0);
    }
  }
}

TEST_F(BattleSimulationTest, LevelsBelowTheWorldsHeroAreLeftOut) {
  gHero.level = 3;
  const SimulationResult result = SimulateBattles(Small());
  ASSERT_FALSE(result.rows.empty());
  for (const SimulationRow& row : result.rows) EXPECT_GE(row.level, 3);
  EXPECT_EQ(result.rows.size(), result.kinds.size() * 2 * kStrategyCount);
}

}  // namespace
