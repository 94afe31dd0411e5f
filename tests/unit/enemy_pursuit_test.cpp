// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Enemy steps and pursuit on the emulated console: which steps the grid and
// the window allow, what a step draws, and the waits of the chase with the
// keyboard served during them.
#include "pursuit/enemy_pursuit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/screen_buffer.h"
#include "exploration/hero_movement.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

using test::ScreenText;

// Runs the step check, the four steps and the whole chase against an emulated console and a world
// grid that is free except for the walls a test adds. CheckEnemyMove only answers, the step
// functions move and draw one enemy, and PursueHero waits, serving keys, before it steps. All
// judge cells in the window of gHero.area, so that is set before walls are placed. A hook called
// at each pause records where enemy and hero stand, which lets a finished chase be split into its
// waits.
const std::string kSymbol = "\x81\xa3";  // ▲
constexpr int kCenterArea = 5;
constexpr int kStartX = 30;
constexpr int kStartY = 10;

// An offset in cells from the left one of the enemy's two cells.
struct Cell {
  int dx;
  int dy;
};

struct Position {
  int x;
  int y;
  bool operator==(const Position&) const = default;
};

class PursuitTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The areas around the window are free too, so a step over its edge is refused by the bounds
    // or by a wall a test puts there.
    std::memset(gWorldGrid, kFreeCell, sizeof gWorldGrid);
    gHero.area = kCenterArea;
    enemy_ = gEnemyTemplates[kPawn];
    // The extra byte copies the terminator.
    std::memcpy(enemy_.symbol, kSymbol.c_str(), kSymbol.size() + 1);
    enemy_.x = kStartX;
    enemy_.y = kStartY;
  }

  // A wall at (x + dx, y + dy) of the given area's window, cells of the
  // neighbouring areas included.
  static void Wall(int area, int x, int y) { test::AreaCell(area, x, y) = 0; }

  // Counts from where the enemy stands now, so its position and the hero's area must be set first.
  void WallNearEnemy(Cell cell) { Wall(gHero.area, enemy_.x + cell.dx, enemy_.y + cell.dy); }

  // Draws the hero as well as setting its position, so that tests can see it overdrawn or erased.
  // The handle is fetched first because the cursor move and the text go to the console. Tests that
  // need the handle still unset must not call this.
  void PlaceHero(int x, int y) {
    gHero.x = static_cast<uint16_t>(x);
    gHero.y = static_cast<uint16_t>(y);
    FetchConsoleHandle();
    MoveCursorTo(x, y);
    PutText(test::kHero.c_str());
  }

  EnemyRecord enemy_{};
};

// ---- CheckEnemyMove -------------------------------------------------------

struct CheckCase {
  const char* name;
  int area;
  int x;
  int y;
  int key;
  std::vector<Cell> walls;  // relative to the enemy
  bool boxedIn;             // every cell of the world a wall
  int expected;
};

class CheckEnemyMoveTest : public PursuitTest, public ::testing::WithParamInterface<CheckCase> {};

// The enemy covers its column x and x + 1. A step up or down needs both cells of the new row, a
// step left needs x - 1 and x - 2, and a step right needs x + 2 and x + 3, the cells just past its
// own.
TEST_P(CheckEnemyMoveTest, AnswersByCellsAndBounds) {
  const CheckCase& c = GetParam();
  if (c.boxedIn) std::memset(gWorldGrid, 0, sizeof gWorldGrid);
  gHero.area = static_cast<uint16_t>(c.area);
  enemy_.x = static_cast<uint16_t>(c.x);
  enemy_.y = static_cast<uint16_t>(c.y);
  for (Cell cell : c.walls) WallNearEnemy(cell);
  // Comparing this count catches any write to the screen, even one that puts back the same text.
  const uint32_t changesBefore = EmulatedScreen().changeCount;

  EXPECT_EQ(CheckEnemyMove(c.key, enemy_), c.expected);
  EXPECT_EQ(enemy_.x, c.x);
  EXPECT_EQ(enemy_.y, c.y);
  EXPECT_EQ(EmulatedScreen().changeCount, changesBefore) << "a check draws nothing";
}

// Up from row 0 and down from row 19 are refused even with free cells beyond. To the right an
// enemy may reach column 60, just beside the window, so 58 to 60 passes while 59 and 60 do not.
// The cells there belong to the neighbouring area; area 3 has none to its right, so from 57 (cells
// 59 and 60) the step is refused and from 56 (58 and 59) it is allowed. Codes other than the four
// arrows get 1 even when boxed in.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckEnemyMoveTest,
    ::testing::Values(
        CheckCase{"UpFree", 5, 30, 10, kKeyUp, {}, false, 1},
        CheckCase{"UpRightCellWall", 5, 30, 10, kKeyUp, {{1, -1}}, false, 0},
        CheckCase{"UpLeftCellWall", 5, 30, 10, kKeyUp, {{0, -1}}, false, 0},
        CheckCase{"UpIntoRowZero", 1, 30, 1, kKeyUp, {}, false, 1},
        CheckCase{"UpFromRowZeroWouldWrap", 5, 30, 0, kKeyUp, {}, false, 0},
        CheckCase{"DownFree", 5, 30, 10, kKeyDown, {}, false, 1},
        CheckCase{"DownRightCellWall", 5, 30, 10, kKeyDown, {{1, 1}}, false, 0},
        CheckCase{"DownToLastRowOfWorld", 7, 30, 18, kKeyDown, {}, false, 1},
        CheckCase{"DownOnLastRowEvenWithFreeCells", 5, 30, 19, kKeyDown, {}, false, 0},
        CheckCase{"LeftFree", 5, 30, 10, kKeyLeft, {}, false, 1},
        CheckCase{"LeftFarCellWall", 5, 30, 10, kKeyLeft, {{-2, 0}}, false, 0},
        CheckCase{"LeftNearCellWall", 5, 30, 10, kKeyLeft, {{-1, 0}}, false, 0},
        CheckCase{"LeftToColumnZeroOfWorld", 4, 2, 10, kKeyLeft, {}, false, 1},
        CheckCase{"LeftFromColumnOneWouldWrap", 5, 1, 10, kKeyLeft, {}, false, 0},
        CheckCase{"RightFree", 5, 30, 10, kKeyRight, {}, false, 1},
        CheckCase{"RightNearCellWall", 5, 30, 10, kKeyRight, {{2, 0}}, false, 0},
        CheckCase{"RightFarCellWall", 5, 30, 10, kKeyRight, {{3, 0}}, false, 0},
        CheckCase{"RightOntoColumnSixtyReadsNeighbour", 5, 58, 10, kKeyRight, {}, false, 1},
        CheckCase{"RightOntoColumnSixtyNeighbourWall", 5, 58, 10, kKeyRight, {{3, 0}}, false, 0},
        CheckCase{"RightFromColumnSixtyEvenWithFreeCells", 5, 60, 10, kKeyRight, {}, false, 0},
        CheckCase{"RightFromOddColumnStaysBesideWindow", 5, 59, 10, kKeyRight, {}, false, 0},
        CheckCase{"RightToOddColumnFiftyNine", 5, 57, 10, kKeyRight, {}, false, 1},
        CheckCase{"RightInsideLastColumnsOfWorld", 3, 56, 10, kKeyRight, {}, false, 1},
        CheckCase{"RightOffTheWorldCountsAsWall", 3, 58, 10, kKeyRight, {}, false, 0},
        CheckCase{"RightHalfOffTheWorldCountsAsWall", 3, 57, 10, kKeyRight, {}, false, 0},
        CheckCase{"BoxedInUp", 5, 30, 10, kKeyUp, {}, true, 0},
        CheckCase{"BoxedInPrefixAllowed", 5, 30, 10, kKeyPrefixExtended, {}, true, 1},
        CheckCase{"BoxedInZeroAllowed", 5, 30, 10, 0, {}, true, 1},
        CheckCase{"BoxedInEscAllowed", 5, 30, 10, 27, {}, true, 1},
        CheckCase{"BoxedInNeighbourOfUpCodeAllowed", 5, 30, 10, 73, {}, true, 1}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// ---- the four steps ---------------------------------------------------------

struct StepCase {
  const char* name;
  int (*step)(EnemyRecord&);
  int newX;
  int newY;
  // One of the two cells the step needs; a wall there alone must be enough to refuse it.
  Cell blockingWall;
};

class EnemyStepTest : public PursuitTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  // Marks rows 8..12 so that any stray write shows.
  static void FillAroundWithMarks() {
    // Five rows hold every row the steps touch: the old one, the new one above or below, and the
    // row the cursor ends in.
    for (int y = 8; y <= 12; ++y)
      for (int x = 0; x < kScreenColumns; ++x) EmulatedScreen().cells[y][x] = {'.', kCellSingle, 7};
  }
};

TEST_P(EnemyStepTest, ErasesWithBlanksAndDrawsTheSymbolEachWithALineBreak) {
  const StepCase& c = GetParam();
  FillAroundWithMarks();

  ASSERT_EQ(c.step(enemy_), 1);

  EXPECT_EQ(enemy_.x, c.newX);
  EXPECT_EQ(enemy_.y, c.newY);
  EXPECT_EQ(ScreenText(c.newY, c.newX, 2), kSymbol);
  // The old cells not covered by the new symbol are blank.
  for (int x = kStartX; x < kStartX + 2; ++x) {
    if (kStartY == c.newY && x >= c.newX && x < c.newX + 2) continue;
    EXPECT_EQ(ScreenText(kStartY, x, 1), " ") << "column " << x;
  }
  // Nothing else of the marked rows changed: line breaks move, never erase.
  int marks = 0;
  for (int y = 8; y <= 12; ++y)
    for (int x = 0; x < kScreenColumns; ++x) marks += EmulatedScreen().cells[y][x].byte == '.';
  // Four marks are lost: two to the blanks over the old place and two to the new symbol.
  EXPECT_EQ(marks, 5 * kScreenColumns - 4);
  // The symbol's line break leaves the cursor at the start of the next row.
  EXPECT_EQ(EmulatedScreen().cursorX, 0);
  EXPECT_EQ(EmulatedScreen().cursorY, c.newY + 1);
  // Holds the last place the cursor was sent to, which is the symbol's; the text written from
  // there does not update it, unlike the screen's own cursor above.
  EXPECT_EQ(gCursorPosition.X, c.newX);
  EXPECT_EQ(gCursorPosition.Y, c.newY);
}

TEST_P(EnemyStepTest, RefusedStepWritesNothingButFetchesTheHandle) {
  const StepCase& c = GetParam();
  WallNearEnemy(c.blockingWall);
  // Makes sure the handle is unset beforehand, or the last check would prove nothing.
  ASSERT_EQ(gConsoleHandle, nullptr);
  const uint32_t changesBefore = EmulatedScreen().changeCount;

  EXPECT_EQ(c.step(enemy_), 0);

  EXPECT_EQ(enemy_.x, kStartX);
  EXPECT_EQ(enemy_.y, kStartY);
  EXPECT_EQ(EmulatedScreen().changeCount, changesBefore);
  EXPECT_NE(gConsoleHandle, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, EnemyStepTest,
    ::testing::Values(StepCase{"Up", StepEnemyUp, kStartX, kStartY - 1, {1, -1}},
                      StepCase{"Down", StepEnemyDown, kStartX, kStartY + 1, {0, 1}},
                      StepCase{"Left", StepEnemyLeft, kStartX - 2, kStartY, {-2, 0}},
                      StepCase{"Right", StepEnemyRight, kStartX + 2, kStartY, {3, 0}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(PursuitTest, StepOntoTheHeroIsAllowedAndDrawsOverIt) {
  PlaceHero(kStartX - 2, kStartY);
  ASSERT_EQ(StepEnemyLeft(enemy_), 1);
  // Columns 28 to 31: the symbol over the hero's two cells, then the enemy's old two, now blank.
  EXPECT_EQ(ScreenText(kStartY, kStartX - 2, 4), kSymbol + "  ");
}

TEST_F(PursuitTest, StepDrawsInTheCurrentAttribute) {
  FetchConsoleHandle();
  // A step sets no colour of its own; it draws in whatever attribute was applied last.
  ApplyTextAttribute(kAttributeWhite | kAttributeBright);
  ASSERT_EQ(StepEnemyDown(enemy_), 1);
  EXPECT_EQ(gTextAttribute, kAttributeWhite | kAttributeBright);
  EXPECT_EQ(test::ScreenAttribute(kStartX, kStartY + 1), kAttributeWhite | kAttributeBright);
}

// ---- PursueHero -------------------------------------------------------------

// Where the enemy stood at every pause, to split the call into its waits.
struct SleepTrace {
  // A pointer, since the enemy moves while PursueHero runs and its place is sampled at every
  // pause.
  const EnemyRecord* enemy;
  std::vector<Position> enemyAt;
  std::vector<Position> heroAt;
  std::vector<int> pauses;
};

void RecordSleep(void* context, int milliseconds) {
  auto* trace = static_cast<SleepTrace*>(context);
  trace->enemyAt.push_back({trace->enemy->x, trace->enemy->y});
  trace->heroAt.push_back({gHero.x, gHero.y});
  trace->pauses.push_back(milliseconds);
}

// A sideways step is two columns and an up or down step one row. Any other change, such as two
// steps after one wait, gives '?' and fails the comparison.
char MoveLetter(Position from, Position to) {
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  if (dx == 0 && dy == 0) return '-';
  if (dx == -2 && dy == 0) return 'L';
  if (dx == 2 && dy == 0) return 'R';
  if (dx == 0 && dy == -1) return 'U';
  if (dx == 0 && dy == 1) return 'D';
  return '?';
}

struct PursuitCase {
  const char* name;
  // Enemy minus hero: a positive dx puts the hero to the left of the enemy, a positive dy puts it
  // above.
  int dx;
  int dy;
  std::vector<Cell> walls;  // relative to the enemy's start
  const char* moves;        // one letter per wait: the move that followed it
};

class PursueHeroTest : public PursuitTest, public ::testing::WithParamInterface<PursuitCase> {};

TEST_P(PursueHeroTest, WaitsThenStepsTowardTheHero) {
  const PursuitCase& c = GetParam();
  for (Cell cell : c.walls) WallNearEnemy(cell);
  PlaceHero(kStartX - c.dx, kStartY - c.dy);
  SleepTrace trace{&enemy_, {}, {}, {}};
  console_.onSleep = RecordSleep;
  console_.hookContext = &trace;

  PursueHero(enemy_);

  const size_t waits = std::strlen(c.moves);
  // Must hold before the loop below, which indexes the trace by wait and pass.
  ASSERT_EQ(trace.pauses.size(), waits * kPursuitWaitPasses);
  for (int ms : trace.pauses) EXPECT_EQ(ms, kPursuitPassMs);
  std::string moves;
  for (size_t w = 0; w < waits; ++w) {
    const Position during = trace.enemyAt[w * kPursuitWaitPasses];
    for (int pass = 1; pass < kPursuitWaitPasses; ++pass)
      EXPECT_EQ(trace.enemyAt[w * kPursuitWaitPasses + pass], during) << "no step inside a wait";
    // The move after a wait shows in the first pause of the next one; after the last wait there is
    // none, so the final position is taken.
    const Position after =
        w + 1 < waits ? trace.enemyAt[(w + 1) * kPursuitWaitPasses] : Position{enemy_.x, enemy_.y};
    moves += MoveLetter(during, after);
  }
  EXPECT_EQ(moves, c.moves);
  // An enemy that never moved was never drawn, as the set-up fills in its fields alone.
  if (enemy_.x != kStartX || enemy_.y != kStartY) {
    EXPECT_EQ(ScreenText(enemy_.y, enemy_.x, 2), kSymbol);
  }
}

// The sideways step comes first. A second wait and an up or down step follow when the rows are at
// least as many as the two-column steps across: 10 columns are 5 steps, so 5 rows give LU and 3
// rows give just L. One column makes 0 whole steps and has no second phase. A refused step tries
// the other direction in the same wait: with 6 and 4 the blocked left becomes up, then comes the
// regular up, hence UU. Straight above or below the hero there is no other direction to try.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PursueHeroTest,
    ::testing::Values(PursuitCase{"StraightBelowStepsUp", 0, 3, {}, "U"},
                      PursuitCase{"StraightBelowBlockedDoesNothingMore", 0, 3, {{0, -1}}, "-"},
                      PursuitCase{"StraightAboveBlockedHasNoFallback", 0, -2, {{1, 1}}, "-"},
                      PursuitCase{"FarSidewaysStepsLeftOnly", 10, 3, {}, "L"},
                      PursuitCase{"AsFarDownAsAcrossStepsBoth", 10, 5, {}, "LU"},
                      PursuitCase{"RightThenDownWhenRowsEqualSteps", -4, -2, {}, "RD"},
                      PursuitCase{"OneColumnOffHasNoVerticalPhase", 1, 5, {}, "L"},
                      PursuitCase{"MinusOneColumnStepsRightOnly", -1, 5, {}, "R"},
                      PursuitCase{"LeftRefusedFallsBackUpThenUpAgain", 6, 4, {{-1, 0}}, "UU"},
                      PursuitCase{"RightRefusedFallsBackDown", -6, -1, {{3, 0}}, "D"},
                      PursuitCase{"RefusedWithSameRowHasNoFallback", 4, 0, {{-2, 0}}, "-"},
                      PursuitCase{"UpRefusedFallsBackLeftAgain", 4, 3, {{-2, -1}}, "LL"},
                      PursuitCase{"EverythingRefused", 4, 2, {{-1, 0}, {0, -1}}, "--"},
                      PursuitCase{"ReachesTheHerosCells", 2, 0, {}, "L"}),
    [](const ::testing::TestParamInfo<PursuitCase>& info) { return std::string(info.param.name); });

// With no distance to cover the call returns at once, so the pushed codes stay pending and the
// hero does not move.
TEST_F(PursuitTest, EnemyOnTheHeroWaitsForNothingAndReadsNoKey) {
  PlaceHero(kStartX, kStartY);
  console_.PushKeys({kKeyPrefixExtended, kKeyUp});

  PursueHero(enemy_);

  EXPECT_EQ(console_.sleepCount, 0);
  EXPECT_EQ(console_.keyWaitingCalls, 0);
  EXPECT_EQ(console_.PendingKeys(), 2u);
  EXPECT_EQ(gHero.y, kStartY);
}

// Keys in a wait go to HandleKey one per pass, in order: with a wall left of
// the hero's row, left before up would be blocked, up before left is not.
TEST_F(PursuitTest, KeysDuringTheWaitReachHandleKeyInOrderOnePerPass) {
  const int heroX = kStartX;
  const int heroY = kStartY - 3;
  PlaceHero(heroX, heroY);
  // Blocks a step left in the hero's first row but not in the row above, so the final position
  // tells in which order the keys were served.
  Wall(kCenterArea, heroX - 1, heroY);
  console_.PushKeys({kKeyPrefixExtended, kKeyUp, kKeyPrefixExtended, kKeyLeft});
  struct Context {
    SleepTrace trace;
    // The hook needs the console as well, to push keys in the middle of the wait.
    ScriptedConsole* console;
  } context{{&enemy_, {}, {}, {}}, &console_};
  console_.hookContext = &context;
  // A key pressed halfway through the wait is served by the passes after it.
  console_.onSleep = [](void* raw, int ms) {
    auto* ctx = static_cast<Context*>(raw);
    RecordSleep(&ctx->trace, ms);
    // The sixth pause: the seventh pass takes the prefix and the eighth the arrow, so the hero's
    // second step left shows from the eighth entry on.
    if (ctx->trace.pauses.size() == 6) ctx->console->PushKeys({kKeyPrefixExtended, kKeyLeft});
  };

  PursueHero(enemy_);

  const Position start{heroX, heroY};
  const Position up{heroX, heroY - 1};
  const Position upLeft{heroX - 2, heroY - 1};
  const Position leftAgain{heroX - 4, heroY - 1};
  // One entry per pass. A pass serves its key before it pauses, and the prefix and the arrow code
  // take a pass each: the first pass takes the prefix with the hero still at the start, the second
  // moves it up, the fourth moves it left. There is one wait, as the enemy stood straight below
  // the hero at the call.
  const std::vector<Position> expected = {start,     up,        up,        upLeft,    upLeft,
                                          upLeft,    upLeft,    leftAgain, leftAgain, leftAgain,
                                          leftAgain, leftAgain, leftAgain};
  EXPECT_EQ(context.trace.heroAt, expected);
  EXPECT_EQ(console_.PendingKeys(), 0u);
  EXPECT_EQ(ScreenText(heroY - 1, heroX - 4, 4), test::kHero + "  ");
  // The enemy then steps up toward where the hero stood at the call.
  EXPECT_EQ(enemy_.y, kStartY - 1);
  EXPECT_EQ(ScreenText(kStartY - 1, kStartX, 2), kSymbol);
}

// The distances are taken once: the hero stepping level with the enemy during
// the first wait does not cancel the vertical phase.
TEST_F(PursuitTest, AimsAtWhereTheHeroStoodAtTheCall) {
  // Four columns are two steps and the rows are two as well, so both phases run.
  PlaceHero(kStartX - 4, kStartY - 2);
  // Brings the hero down to the enemy's own row within the first wait; the step up to row 9 must
  // follow all the same.
  console_.PushKeys({kKeyPrefixExtended, kKeyDown, kKeyPrefixExtended, kKeyDown});

  PursueHero(enemy_);

  EXPECT_EQ(gHero.y, kStartY);
  EXPECT_EQ(console_.sleepCount, 2 * kPursuitWaitPasses);
  EXPECT_EQ(enemy_.x, kStartX - 2);
  EXPECT_EQ(enemy_.y, kStartY - 1);
}

// A key in the wait can carry the hero into the area above; the enemy's next
// step is then judged against that area's cells.
TEST_F(PursuitTest, AreaTransitionDuringTheWaitMovesTheStepToTheNewArea) {
  // In the top row, one key up is enough to leave area 5 for the area above, where the hero enters
  // at the bottom row.
  PlaceHero(kStartX, 0);
  Wall(kCenterArea, kStartX, kStartY - 1);  // blocks the step in area 5 only
  console_.PushKeys({kKeyPrefixExtended, kKeyUp});

  PursueHero(enemy_);

  EXPECT_EQ(gHero.area, kCenterArea - kAreasPerBand);
  // The hero is now below the enemy's row, yet the enemy still steps up, by the distance taken at
  // the call.
  EXPECT_EQ(gHero.y, kAreaHeight - 1);
  EXPECT_EQ(console_.sleepCount, kPursuitWaitPasses);
  EXPECT_EQ(enemy_.y, kStartY - 1);
  EXPECT_EQ(ScreenText(kStartY - 1, kStartX, 2), kSymbol);
}

// Stepping right from the window's last even column stops beside it.
TEST_F(PursuitTest, RightStepsStopBesideTheWindow) {
  // Column 56: the steps lead to 58 and then to 60, where both cells lie outside the 60 columns of
  // the window, and a third is refused.
  enemy_.x = kAreaWidth - 4;
  EXPECT_EQ(StepEnemyRight(enemy_), 1);
  EXPECT_EQ(StepEnemyRight(enemy_), 1);
  EXPECT_EQ(enemy_.x, kEnemyLastX);
  EXPECT_EQ(ScreenText(kStartY, kEnemyLastX, 2), kSymbol);
  EXPECT_EQ(StepEnemyRight(enemy_), 0);
  EXPECT_EQ(enemy_.x, kEnemyLastX);
}

}  // namespace
