// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Drawing the current area and the scroll frames from the world grid.
#include "world/area_view.h"

#include <string>

#include "characters/hero.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

using test::ScreenText;

// Fills every area's cells with a pattern that tells the area, row and column:
// the area's letter, then digits of the column.
char PatternCell(int area, int y, int x) {
  (void)y;
  return x == 0 ? static_cast<char>('a' + area - 1) : static_cast<char>('0' + x % 10);
}

class AreaViewTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    test::FillAreas([](int area, int x, int y) { return PatternCell(area, y, x); });
    FetchConsoleHandle();
  }

  static std::string AreaRow(int area, int y) {
    std::string row;
    for (int x = 0; x < kAreaWidth; ++x) row += PatternCell(area, y, x);
    return row;
  }
};

TEST_F(AreaViewTest, DrawAreaWritesTheTwentyRowsFromTheCursor) {
  gHero.area = 7;
  DrawArea();
  for (int y = 0; y < kAreaHeight; ++y) EXPECT_EQ(ScreenText(y), AreaRow(7, y)) << y;
  EXPECT_EQ(EmulatedScreen().cursorX, 0);
  EXPECT_EQ(EmulatedScreen().cursorY, 20);
}

TEST_F(AreaViewTest, DrawAreaStartsAtTheCursorRow) {
  gHero.area = 1;
  MoveCursorTo(0, 3);
  DrawArea();
  EXPECT_EQ(ScreenText(3), AreaRow(1, 0));
  EXPECT_EQ(ScreenText(22), AreaRow(1, 19));
}

TEST_F(AreaViewTest, HorizontalFrames) {
  struct Case {
    int area;
    int16_t shift;
    std::string row0;
  } cases[] = {
      // Moving from 7 to 8: old columns 1..59, then the new area's column 0.
      {8, -59, AreaRow(7, 0).substr(1) + AreaRow(8, 0).substr(0, 1)},
      {8, 0, AreaRow(8, 0)},
      // Moving from 8 to 7: the new area's column 59, then old columns 0..58.
      {7, 59, AreaRow(7, 0).substr(59) + AreaRow(8, 0).substr(0, 59)},
      // From 3 to 4 the window runs across the end of world row 20's band:
      // area 4's row 0 starts right after area 3's row... of the row above.
      {4, -1, AreaRow(3, 19).substr(59) + AreaRow(4, 0).substr(0, 59)},
      {3, 1, AreaRow(3, 0).substr(1) + AreaRow(1, 1).substr(0, 1)},
  };
  for (const auto& c : cases) {
    ResetConsoleState();
    FetchConsoleHandle();
    gHero.area = static_cast<uint16_t>(c.area);
    DrawAreaShiftedColumns(c.shift);
    SCOPED_TRACE(testing::Message() << "area " << c.area << " shift " << c.shift);
    EXPECT_EQ(ScreenText(0), c.row0);
  }
}

TEST_F(AreaViewTest, VerticalFrameShowsBothAreasAndBlanksRowTwenty) {
  gHero.area = 4;
  MoveCursorTo(0, 20);
  PutText("dirty");
  MoveCursorTo(0, 0);
  DrawAreaShiftedRows(19);
  EXPECT_EQ(ScreenText(0), AreaRow(4, 19));
  for (int y = 1; y < kAreaHeight; ++y) EXPECT_EQ(ScreenText(y), AreaRow(7, y - 1)) << y;
  EXPECT_EQ(ScreenText(20), std::string(60, ' '));
  EXPECT_EQ(EmulatedScreen().cursorX, 60);
  EXPECT_EQ(EmulatedScreen().cursorY, 20);
  EXPECT_EQ(gCursorPosition.X, 0);
  EXPECT_EQ(gCursorPosition.Y, 20);
}

TEST_F(AreaViewTest, NulCellEndsTheLineAndLeavesTheRestOfTheRow) {
  gHero.area = 1;
  gWorldGrid[5] = 0;
  MoveCursorTo(0, 0);
  PutText("################################################################");
  MoveCursorTo(0, 0);
  DrawArea();
  EXPECT_EQ(ScreenText(0), AreaRow(1, 0).substr(0, 5) + std::string(55, '#'));
  EXPECT_EQ(ScreenText(1), AreaRow(1, 1));
}

TEST_F(AreaViewTest, OddShiftCanCutADoubleByteCharacter) {
  gHero.area = 2;
  // Area 1's row 0 ends with "●" in columns 58 and 59.
  gWorldGrid[58] = 0x81;
  gWorldGrid[59] = 0x9c;
  DrawAreaShiftedColumns(-1);
  EXPECT_EQ(ScreenText(0).substr(0, 1), "\x9c");
  // The line still fills exactly 60 columns and the break follows.
  EXPECT_EQ(EmulatedScreen().cursorY, 20);
}

}  // namespace
