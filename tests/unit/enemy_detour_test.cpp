// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The way around a wall: the first step of a shortest path to the hero, its
// length beside the straight way's, and no step where no way leads.
#include "adventure/enemy_detour.h"

#include <gtest/gtest.h>

#include <cstring>

#include "characters/hero.h"
#include "console/key_codes.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

class EnemyDetourTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::memset(gWorldGrid, kFreeCell, sizeof gWorldGrid);
    gHero.area = 5;
  }
  static EnemyRecord At(int x, int y) {
    EnemyRecord enemy{};
    enemy.x = static_cast<uint16_t>(x);
    enemy.y = static_cast<uint16_t>(y);
    return enemy;
  }
};

TEST_F(EnemyDetourTest, OnOpenGroundTheWayIsTheStraightOne) {
  const DetourStep way = FindDetourStep(At(30, 10), 20, 10);
  EXPECT_EQ(way.key, kKeyLeft);
  EXPECT_EQ(way.length, 5);
  EXPECT_EQ(way.straight, 5);
  EXPECT_EQ(FindDetourStep(At(21, 10), 20, 10).length, 0) << "met already";
}

TEST_F(EnemyDetourTest, AWallIsWalkedAround) {
  // A wall at columns 24 and 25 from row 6 to row 15; the way round its top
  // (5 rows up, 5 steps across, 5 rows down) is shorter than round its foot.
  for (int y = 6; y <= 15; ++y) test::AreaCell(5, 24, y) = test::AreaCell(5, 25, y) = '#';
  const DetourStep way = FindDetourStep(At(30, 10), 20, 10);
  EXPECT_TRUE(way.key == kKeyLeft || way.key == kKeyUp) << way.key;
  EXPECT_EQ(way.straight, 5);
  EXPECT_EQ(way.length, 15);
}

TEST_F(EnemyDetourTest, NoWayNoStep) {
  // Across the window and the two columns past it an enemy may reach.
  for (int x = 0; x < kAreaWidth + 2; ++x) test::AreaCell(5, x, 15) = '#';
  const DetourStep way = FindDetourStep(At(30, 18), 20, 10);
  EXPECT_EQ(way.key, 0);
}

}  // namespace
