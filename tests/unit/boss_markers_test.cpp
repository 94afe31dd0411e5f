// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Boss markers drawn in bright white, and the gate block they open.
#include "world/boss_markers.h"

#include <string>

#include "support/test_support.h"

namespace {

using test::ScreenAttribute;
using test::ScreenText;

class BossMarkersTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    FetchConsoleHandle();
  }
  static uint8_t Cell(int area, int y, int x) { return test::AreaCell(area, x, y); }
};

TEST_F(BossMarkersTest, MarkerIsBrightWhiteAtItsPlacementAndAttributeEndsAtSeven) {
  gTextAttribute = 3;
  DrawBossMarker("\x89\xa4", Placement{2, 1, 1});  // 王
  EXPECT_EQ(ScreenText(0, 0, 2), "\x89\xa4");
  EXPECT_EQ(ScreenAttribute(0, 0), kAttributeWhite | kAttributeBright);
  EXPECT_EQ(ScreenAttribute(1, 0), kAttributeWhite | kAttributeBright);
  EXPECT_EQ(gTextAttribute, kAttributeWhite);
  EXPECT_EQ(EmulatedScreen().attribute, kAttributeWhite);
  DrawBossMarker("\x89\xa4", Placement{2, 31, 12});
  EXPECT_EQ(ScreenText(11, 30, 2), "\x89\xa4");
}

TEST_F(BossMarkersTest, EmptySymbolStillOpensTheGate) {
  gGatePlacement = {5, 25, 7};
  test::AreaCell(5, 24, 0) = '#';
  DrawBossMarker("", Placement{9, 3, 3});
  EXPECT_EQ(Cell(5, 0, 24), ' ');
  EXPECT_EQ(gTextAttribute, kAttributeWhite);
}

TEST_F(BossMarkersTest, GateBlockIsTwoRowsByTenColumnsAtTheTopOfItsArea) {
  std::memset(gWorldGrid, '#', sizeof gWorldGrid);
  gGatePlacement = {5, 25, 99};  // y has no effect
  OpenGate();
  for (int y = 0; y < 3; ++y) {
    for (int x = 22; x < 36; ++x) {
      bool inBlock = y < 2 && x >= 24 && x <= 33;
      EXPECT_EQ(Cell(5, y, x), inBlock ? ' ' : '#') << x << "," << y;
    }
  }
  OpenGate();  // opening again changes nothing
  EXPECT_EQ(Cell(5, 1, 33), ' ');
  EXPECT_EQ(Cell(5, 1, 34), '#');
}

TEST_F(BossMarkersTest, OutOfRangePlacementsStayInsideTheGrid) {
  std::memset(gWorldGrid, '#', sizeof gWorldGrid);
  gGatePlacement = {3, 55, 1};  // block runs past the world's right edge
  OpenGate();
  EXPECT_EQ(Cell(3, 0, 59), ' ');
  EXPECT_EQ(gWorldGrid[1 * kWorldColumns + 0], '#');  // nothing wrapped to the next row
  gGatePlacement = {12, 1, 1};                        // names no area
  OpenGate();
  // A marker placed off the screen draws nothing, yet the attribute ends at 7.
  MoveCursorTo(4, 4);
  DrawBossMarker("Q", Placement{1, 0, -3});
  EXPECT_EQ(ScreenText(4, 4, 1), " ");
  EXPECT_EQ(gTextAttribute, kAttributeWhite);
}

}  // namespace
