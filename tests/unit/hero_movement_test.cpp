// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The hero's collision rules, the step rule and the key handler's drawing.
#include "exploration/hero_movement.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "characters/hero.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

using test::kHero;
using test::ScreenText;

// Checks how a key turns into a move, in three layers: the check that only names the result, the
// step that moves the hero inside his area, and the key handler that also crosses areas and draws.
// The hero covers two cells, and his position is that of the left one. Tests place him first and
// then set walls relative to him, on a grid cleared to free cells. The emulated screen shows what
// was drawn, or that nothing was.
struct Offset {
  int dx, dy;
};

struct MoveCase {
  const char* name;
  int area, x, y, key;
  std::vector<Offset> walls;  // cells relative to the hero's left half
  MoveResult result;
  int areaAfter, xAfter, yAfter;
};

class HeroMovementTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::memset(gWorldGrid, kFreeCell, sizeof gWorldGrid);
  }
  static void Place(int area, int x, int y) {
    gHero.area = static_cast<uint16_t>(area);
    gHero.x = static_cast<uint16_t>(x);
    gHero.y = static_cast<uint16_t>(y);
  }
  // Turns an offset from the hero into a cell of the whole world grid, so a wall can stand in the
  // neighbouring area: from x 57 in area 5, an offset of 3 is the first column of area 6. It reads
  // the hero's position, so Place must come first. Offsets outside the world are ignored.
  static void Wall(const Offset& at) {
    int row = AreaRowBase(static_cast<int16_t>(gHero.area)) + gHero.y + at.dy;
    int column = AreaColumnBase(static_cast<int16_t>(gHero.area)) + gHero.x + at.dx;
    if (row >= 0 && row < kWorldRows && column >= 0 && column < kWorldColumns) {
      gWorldGrid[row * kWorldColumns + column] = '#';
    }
  }
};

TEST_F(HeroMovementTest, CheckHeroMoveAndTheMoveItMakes) {
  using enum MoveResult;
  // Sideways moves try two cells and fall back to one. Going right from 10, the hero covers 10 and
  // 11, so cell 12 must be free to move at all and cell 13 for the full step. Up and down need
  // both cells of the next row free. Columns run from 0 to 59, which makes 58 the last place where
  // both halves fit. A key that is no direction gives Step with no change of position, whatever
  // walls stand beside him.
  const MoveCase cases[] = {
      {"up free", 5, 10, 5, kKeyUp, {}, Step, 5, 10, 4},
      {"up left cell wall", 5, 10, 5, kKeyUp, {{0, -1}}, Blocked, 5, 10, 5},
      {"up right cell wall", 5, 10, 5, kKeyUp, {{1, -1}}, Blocked, 5, 10, 5},
      {"up on the top row", 5, 10, 0, kKeyUp, {}, ChangeArea, 2, 10, 19},
      {"up at the top row walled above", 5, 10, 0, kKeyUp, {{1, -1}}, Blocked, 5, 10, 0},
      {"up out of the world", 2, 10, 0, kKeyUp, {}, Blocked, 2, 10, 0},
      {"down free", 5, 10, 5, kKeyDown, {}, Step, 5, 10, 6},
      {"down wall", 5, 10, 5, kKeyDown, {{1, 1}}, Blocked, 5, 10, 5},
      {"down on the bottom row", 5, 10, 19, kKeyDown, {}, ChangeArea, 8, 10, 0},
      {"down out of the world", 8, 10, 19, kKeyDown, {}, Blocked, 8, 10, 19},
      {"left free", 5, 10, 5, kKeyLeft, {}, Step, 5, 8, 5},
      {"left wall next", 5, 10, 5, kKeyLeft, {{-1, 0}}, Blocked, 5, 10, 5},
      {"left wall two away", 5, 10, 5, kKeyLeft, {{-2, 0}}, HalfStep, 5, 9, 5},
      {"left from 2", 5, 2, 5, kKeyLeft, {}, Step, 5, 0, 5},
      {"left from 1 always half", 5, 1, 5, kKeyLeft, {}, HalfStep, 5, 0, 5},
      {"left from 1 wall two away", 5, 1, 5, kKeyLeft, {{-2, 0}}, HalfStep, 5, 0, 5},
      {"left at the edge", 5, 0, 5, kKeyLeft, {}, ChangeArea, 4, 57, 5},
      {"left at the edge would leave the window", 5, 0, 5, kKeyLeft, {{-2, 0}}, Blocked, 5, 0, 5},
      {"left out of the world", 4, 0, 5, kKeyLeft, {}, Blocked, 4, 0, 5},
      {"right free", 5, 10, 5, kKeyRight, {}, Step, 5, 12, 5},
      {"right wall two away", 5, 10, 5, kKeyRight, {{2, 0}}, Blocked, 5, 10, 5},
      {"right wall three away", 5, 10, 5, kKeyRight, {{3, 0}}, HalfStep, 5, 11, 5},
      {"right from 55", 5, 55, 5, kKeyRight, {}, Step, 5, 57, 5},
      {"right from 56 always half", 5, 56, 5, kKeyRight, {{3, 0}}, HalfStep, 5, 57, 5},
      {"right at the edge", 5, 57, 5, kKeyRight, {}, ChangeArea, 6, 0, 5},
      {"right at the edge, neighbour walled", 5, 57, 5, kKeyRight, {{3, 0}}, HalfStep, 5, 58, 5},
      {"right from 58, neighbour walled", 5, 58, 5, kKeyRight, {{2, 0}}, Blocked, 5, 58, 5},
      {"right from 58 would leave the window", 5, 58, 5, kKeyRight, {}, Blocked, 5, 58, 5},
      {"right at the world's edge", 6, 57, 5, kKeyRight, {}, HalfStep, 6, 58, 5},
      {"right from 58 at the world's edge", 6, 58, 5, kKeyRight, {}, Blocked, 6, 58, 5},
      {"prefix 224 is no direction",
       5,
       10,
       5,
       kKeyPrefixExtended,
       {{-1, 0}, {2, 0}},
       Step,
       5,
       10,
       5},
      {"prefix 0 is no direction", 5, 10, 5, 0, {}, Step, 5, 10, 5},
      {"letter a is no direction", 5, 10, 5, 'a', {}, Step, 5, 10, 5},
      {"capital H moves up", 5, 10, 5, 'H', {}, Step, 5, 10, 4},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameState();
    // Walls of the previous row would otherwise still stand.
    std::memset(gWorldGrid, kFreeCell, sizeof gWorldGrid);
    Place(c.area, c.x, c.y);
    for (const Offset& w : c.walls) Wall(w);
    EXPECT_EQ(CheckHeroMove(c.key), c.result);

    // The rule alone moves him within the area, or names the edge he leaves
    // by and keeps him for the transition, and draws nothing.
    const ScreenBuffer before = EmulatedScreen();
    const HeroStep step = StepHero(c.key);
    EXPECT_EQ(step.result, c.result);
    EXPECT_EQ(step.fromX, c.x);
    EXPECT_EQ(step.fromY, c.y);
    // When he leaves, the step reports an exit but keeps the old position. Going up from row 0 of
    // area 5, he is still at (10, 0) after StepHero, and only HandleKey takes him to row 19 of
    // area 2.
    const bool leaving = c.result == ChangeArea;
    EXPECT_EQ(step.exit != AreaExit::None, leaving);
    EXPECT_EQ(step.toX, leaving ? c.x : c.xAfter);
    EXPECT_EQ(step.toY, leaving ? c.y : c.yAfter);
    EXPECT_EQ(gHero.x, step.toX);
    EXPECT_EQ(gHero.y, step.toY);
    EXPECT_EQ(gHero.area, c.area);
    EXPECT_EQ(std::memcmp(&before.cells, &EmulatedScreen().cells, sizeof before.cells), 0);

    // StepHero has already moved him, so he goes back to the start; otherwise HandleKey would make
    // a second move.
    Place(c.area, c.x, c.y);
    HandleKey(c.key);
    EXPECT_EQ(gHero.area, c.areaAfter);
    EXPECT_EQ(gHero.x, c.xAfter);
    EXPECT_EQ(gHero.y, c.yAfter);
  }
}

// Area 5 has a neighbour on each of its four sides, so each key here finds an area to leave for.
// The table above only asks whether there is an exit, while this one asks which.
TEST_F(HeroMovementTest, TheStepRuleNamesTheEdgeOfEachDirection) {
  const struct {
    const char* name;
    int x, y, key;
    AreaExit exit;
  } cases[] = {
      {"up", 10, 0, kKeyUp, AreaExit::Above},
      {"down", 10, 19, kKeyDown, AreaExit::Below},
      {"left", 0, 5, kKeyLeft, AreaExit::Left},
      {"right", 57, 5, kKeyRight, AreaExit::Right},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place(5, c.x, c.y);
    EXPECT_EQ(StepHero(c.key).exit, c.exit);
  }
}

TEST_F(HeroMovementTest, StepErasesWithBlanksAndDrawsTheGlyphWithALineBreak) {
  Place(5, 10, 5);
  HandleKey(kKeyRight);  // fetches the handle itself
  EXPECT_EQ(ScreenText(5, 10, 4), "  " + kHero);
  EXPECT_EQ(EmulatedScreen().cursorX, 0);
  EXPECT_EQ(EmulatedScreen().cursorY, 6);
  // The recorded position stays where the glyph was placed, although the line break has moved the
  // screen's own cursor on to the start of row 6.
  EXPECT_EQ(gCursorPosition.X, 12);
  EXPECT_EQ(gCursorPosition.Y, 5);
}

// The marker is on the screen but not in the grid. Blanks in its place after the move show that
// the handler writes over the two cells he left.
TEST_F(HeroMovementTest, ErasingWritesBlanksNotTheGrid) {
  Place(5, 10, 5);
  FetchConsoleHandle();
  MoveCursorTo(10, 5);
  PutText("QQ");  // a marker drawn where the hero stands
  HandleKey(kKeyDown);
  EXPECT_EQ(ScreenText(5, 10, 2), "  ");
  EXPECT_EQ(ScreenText(6, 10, 2), kHero);
}

TEST_F(HeroMovementTest, BlockedMoveWritesNothing) {
  Place(5, 10, 5);
  Wall({0, -1});
  // A copy, not a reference: the comparison below needs the screen as it was before the key.
  const ScreenBuffer before = EmulatedScreen();
  HandleKey(kKeyUp);
  EXPECT_EQ(std::memcmp(&before.cells, &EmulatedScreen().cells, sizeof before.cells), 0);
  EXPECT_EQ(EmulatedScreen().cursorX, before.cursorX);
  EXPECT_EQ(EmulatedScreen().cursorY, before.cursorY);
}

// An arrow key arrives as two codes. The prefix counts as a step of no distance, so it draws the
// hero where he stands, and the second code then moves him from 10 to 8 and blanks cells 10 and
// 11.
TEST_F(HeroMovementTest, ArrowPressRedrawsInPlaceThenMoves) {
  Place(5, 10, 5);
  HandleKey(kKeyPrefixExtended);
  EXPECT_EQ(ScreenText(5, 10, 2), kHero);
  HandleKey(kKeyLeft);
  EXPECT_EQ(ScreenText(5, 8, 4), kHero + "  ");
}

}  // namespace
