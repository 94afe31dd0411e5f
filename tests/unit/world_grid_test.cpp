// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world grid's geometry: where each area lies, what stands outside the
// grid, and the free-cell test of the hero's current area.
#include "world/world_grid.h"

#include "characters/hero.h"
#include "support/test_support.h"

namespace {

TEST(AreaGeometryTest, RowAndColumnBases) {
  const int32_t rows[] = {0, 0, 0, 20, 20, 20, 40, 40, 40};
  const int32_t columns[] = {0, 60, 120, 0, 60, 120, 0, 60, 120};
  for (int16_t k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(AreaRowBase(k), rows[k - 1]);
    EXPECT_EQ(AreaColumnBase(k), columns[k - 1]);
  }
  EXPECT_EQ(AreaRowBase(10), -1);
  EXPECT_EQ(AreaColumnBase(-1), -1);
  EXPECT_EQ(AreaRowBase(-5), -1);
}

class WorldGridTest : public test::GameTest {};

TEST_F(WorldGridTest, CellsOutsideTheGridAreWalls) {
  test::FillAreas([](int, int, int) { return ' '; });
  EXPECT_TRUE(IsFreeCell(0, 0));
  EXPECT_TRUE(IsFreeCell(kWorldRows - 1, kWorldColumns - 1));
  for (auto [row, column] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{kWorldRows, 0},
                             std::pair{0, kWorldColumns}}) {
    SCOPED_TRACE(testing::Message() << row << "," << column);
    EXPECT_FALSE(IsFreeCell(row, column));
  }
}

// Window positions count from the hero's area and run on into its neighbours.
TEST_F(WorldGridTest, AreaCellsAreReadInTheHerosAreaAndBeyondItsEdges) {
  test::FillAreas([](int area, int, int) { return area == 5 ? ' ' : '#'; });
  test::AreaCell(6, 0, 3) = ' ';  // just right of area 5's window
  gHero.area = 5;
  EXPECT_TRUE(IsFreeAreaCell(0, 0));
  EXPECT_TRUE(IsFreeAreaCell(kAreaWidth - 1, kAreaHeight - 1));
  EXPECT_TRUE(IsFreeAreaCell(kAreaWidth, 3));
  EXPECT_FALSE(IsFreeAreaCell(kAreaWidth, 4));
  EXPECT_FALSE(IsFreeAreaCell(-1, 0));
  EXPECT_FALSE(IsFreeAreaCell(0, kAreaHeight));
  gHero.area = 6;  // the same cell, now seen from its own area
  EXPECT_TRUE(IsFreeAreaCell(0, 3));
  EXPECT_FALSE(IsFreeAreaCell(0, 4));
  EXPECT_TRUE(IsFreeAreaCell(-1, 3)) << "area 5's last column, seen from area 6";
}

}  // namespace
