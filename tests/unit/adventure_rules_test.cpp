// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's walking rules on a run set up by hand, read from the run's
// record and the hero, never from the screen, which they leave as it was:
// the foe the hero meets, what a walk command leads to, an area's enemies
// coming out, the turns of the chase, and how a stuck enemy turns to walk
// around.
#include "adventure/adventure_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/key_codes.h"
#include "console/screen_buffer.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

// Tests that need a foe out of the hero's reach put it in kArea + 1.
constexpr int kArea = 5;

class AdventureRulesTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::memset(gWorldGrid, kFreeCell, sizeof gWorldGrid);
    gHero.area = kArea;
    gHero.x = 20;
    gHero.y = 10;
    // Each kind gets its own full hit points, 10 for kind 0, 20 for kind 1 and so on, so that a
    // value taken from the wrong kind shows.
    for (int kind = 0; kind < kEnemyKindCount; ++kind) {
      gEnemyTemplates[kind].stats[kStatMaxHp] = static_cast<uint16_t>(10 * (kind + 1));
    }
    // Neither marker is in the hero's area, so the Queen and the King are met only where a test
    // places them.
    gQueenPlacement = {0, 0, 0};
    gKingPlacement = {0, 0, 0};
    // A copy of the whole screen, taken last so that nothing the set-up does counts as drawing by
    // a rule.
    before_ = EmulatedScreen();
  }
  void TearDown() override {
    // Compared before the base fixture's own cleaning up, which could otherwise be taken for a
    // change by a rule.
    EXPECT_EQ(std::memcmp(&before_.cells, &EmulatedScreen().cells, sizeof before_.cells), 0)
        << "a rule drew";
    GameTest::TearDown();
  }

  // A Pawn at home at (x, y) of an area, out and fresh.
  static PlacedEnemy& AddPawn(int area, int x, int y) {
    // The new enemy goes at the end, and its slot is the same number as its place in the list.
    // That lets the tests use one index for gAdventure.enemies, Foe::placed and gHpPools[kPawn].
    // It holds while only Pawns are added. Callers keep the returned reference while adding more.
    PlacedEnemy& enemy = gAdventure.enemies[gAdventure.enemyCount];
    enemy = PlacedEnemy{};
    enemy.kind = kPawn;
    enemy.slot = gAdventure.enemyCount++;
    enemy.area = static_cast<int16_t>(area);
    enemy.homeX = enemy.walker.x = static_cast<uint16_t>(x);
    enemy.homeY = enemy.walker.y = static_cast<uint16_t>(y);
    return enemy;
  }

  static WalkEvent Move(int key) {
    return PlayWalkCommand(WalkCommand{WalkCommandKind::Move, static_cast<int16_t>(key)});
  }

  ScreenBuffer before_;
};

// The hero stands at (20, 10), and figures are two columns wide. A Pawn at 21 covers 21 and 22 and
// shares column 21 with him; one at 22 only touches his side. The placed value is an index into
// the enemy list, or -1 for nobody and for the Queen and the King, who are not in it.
TEST_F(AdventureRulesTest, TheFoeAtTheHero) {
  struct Case {
    const char* name;
    void (*set)();
    int16_t kind;
    int16_t placed;
  };
  const Case cases[] = {
      {"nobody", [] {}, kNoFoe, -1},
      {"an enemy on his cells", [] { AddPawn(kArea, 20, 10); }, kPawn, 0},
      {"an enemy one column off still overlaps", [] { AddPawn(kArea, 21, 10); }, kPawn, 0},
      {"two columns off is beside him", [] { AddPawn(kArea, 22, 10); }, kNoFoe, -1},
      {"another row", [] { AddPawn(kArea, 20, 11); }, kNoFoe, -1},
      {"another area", [] { AddPawn(kArea + 1, 20, 10); }, kNoFoe, -1},
      {"a defeated enemy", [] { AddPawn(kArea, 20, 10).defeated = true; }, kNoFoe, -1},
      {"one he got away from, while he stands on it",
       [] { AddPawn(kArea, 20, 10).heroOnIt = true; }, kNoFoe, -1},
      {"the second of two enemies",
       [] {
         // The first Pawn is in the hero's row but far off, so the search has to go past it. The
         // second, at 19, overlaps him from the left.
         AddPawn(kArea, 40, 10);
         AddPawn(kArea, 19, 10);
       },
       kPawn, 1},
      {"the Queen's marker, counted from 1",
       [] {
         // Marker (21, 11) is cell (20, 10) counted from 0, exactly where the hero stands.
         gQueenPlacement = {kArea, 21, 11};
       },
       kQueen, -1},
      {"the King's marker",
       [] {
         // Marker column 22 is cell 21, one column off, so the overlap rule for Pawns holds for
         // markers too.
         gKingPlacement = {kArea, 22, 11};
       },
       kKing, -1},
      {"a marker in another area",
       [] {
         gKingPlacement = {kArea + 1, 21, 11};
       },
       kNoFoe, -1},
      {"a fallen Queen",
       [] {
         // The marker is put on the hero first, so only her fall can be the reason that nobody is
         // met.
         gQueenPlacement = {kArea, 21, 11};
         QueenFalls();
       },
       kNoFoe, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the enemies of the case before, so that the first Pawn added is number 0 again. The
    // markers are reset beside it, and only then does the case place its own.
    ResetAdventure();
    gQueenPlacement = gKingPlacement = {0, 0, 0};
    c.set();
    const Foe foe = FoeAtHero();
    EXPECT_EQ(foe.kind, c.kind);
    EXPECT_EQ(foe.placed, c.placed);
    // The meeting must name the same foe as the plain question did, and be no event at all when
    // there is none.
    const WalkEvent event = MeetingAtHero();
    EXPECT_EQ(event.kind, c.kind == kNoFoe ? WalkEventKind::Nothing : WalkEventKind::MetFoe);
    EXPECT_EQ(event.foe.kind, c.kind);
  }
}

TEST_F(AdventureRulesTest, WhatAWalkCommandLeadsTo) {
  struct Case {
    const char* name;
    WalkCommand command;
    int heroX, heroY;
    WalkEventKind kind;
    MoveResult result;
    AreaExit exit;
    int xAfter, yAfter;
  };
  using enum WalkEventKind;
  // In each case a Pawn stands at (23, 10) and a wall at (20, 11). A step sideways covers two
  // columns and one up or down a single row. Going right from 20 the hero lands on 22 and covers
  // 22 and 23, which meets the Pawn. Commands that do not walk report Blocked and no exit, with
  // the hero where he was.
  const Case cases[] = {
      {"quit",
       {WalkCommandKind::Quit, 0},
       20,
       10,
       QuitAsked,
       MoveResult::Blocked,
       AreaExit::None,
       20,
       10},
      {"pause",
       {WalkCommandKind::Pause, 0},
       20,
       10,
       PauseAsked,
       MoveResult::Blocked,
       AreaExit::None,
       20,
       10},
      {"help",
       {WalkCommandKind::Help, 0},
       20,
       10,
       HelpAsked,
       MoveResult::Blocked,
       AreaExit::None,
       20,
       10},
      {"look",
       {WalkCommandKind::Look, 0},
       20,
       10,
       LookAsked,
       MoveResult::Blocked,
       AreaExit::None,
       20,
       10},
      {"a prefix",
       {WalkCommandKind::Prefix, 0},
       20,
       10,
       Nothing,
       MoveResult::Blocked,
       AreaExit::None,
       20,
       10},
      {"no key of the walk",
       {WalkCommandKind::Nothing, 0},
       20,
       10,
       Nothing,
       MoveResult::Blocked,
       AreaExit::None,
       20,
       10},
      {"a step",
       {WalkCommandKind::Move, kKeyUp},
       20,
       10,
       Nothing,
       MoveResult::Step,
       AreaExit::None,
       20,
       9},
      {"a step against the wall",
       {WalkCommandKind::Move, kKeyDown},
       20,
       10,
       Nothing,
       MoveResult::Blocked,
       AreaExit::None,
       20,
       10},
      {"a step onto the Pawn",
       {WalkCommandKind::Move, kKeyRight},
       20,
       10,
       MetFoe,
       MoveResult::Step,
       AreaExit::None,
       22,
       10},
      {"a step across the edge",
       {WalkCommandKind::Move, kKeyRight},
       57,
       10,
       EnteredArea,
       MoveResult::ChangeArea,
       AreaExit::Right,
       57,
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAdventure();
    // These are set again for each case, because the reset empties the enemy list and a case
    // before may have moved the hero.
    AddPawn(kArea, 23, 10);
    test::AreaCell(kArea, 20, 11) = '#';
    gHero.area = kArea;
    gHero.x = static_cast<uint16_t>(c.heroX);
    gHero.y = static_cast<uint16_t>(c.heroY);
    const WalkEvent event = PlayWalkCommand(c.command);
    EXPECT_EQ(event.kind, c.kind);
    EXPECT_EQ(event.step.result, c.result);
    EXPECT_EQ(event.step.exit, c.exit);
    // Checked for commands without a step too: there both ends of the step are the hero's own
    // place.
    EXPECT_EQ(event.step.fromX, c.heroX);
    EXPECT_EQ(event.step.toX, c.xAfter);
    EXPECT_EQ(gHero.area, kArea) << "the transition changes the area, not the rule";
    EXPECT_EQ(gHero.x, c.xAfter);
    EXPECT_EQ(gHero.y, c.yAfter);
    EXPECT_EQ(event.foe.kind, c.kind == MetFoe ? int16_t{kPawn} : kNoFoe);
  }
}

// Got away from, the Pawn went home under the hero: no battle there until he
// has stepped off it; stepped on again, it fights.
TEST_F(AdventureRulesTest, AFoeGotAwayFromFightsOnceSteppedOffAndOnAgain) {
  PlacedEnemy& pawn = AddPawn(kArea, 20, 10);
  // Only the walker is moved and the home stays at 20, so the check below shows that the Pawn was
  // put back there.
  pawn.walker.x = 30;  // it had chased him elsewhere
  FoeGoesHome(Foe{kPawn, 0});
  EXPECT_TRUE(pawn.resting);
  EXPECT_EQ(pawn.walker.x, 20);
  EXPECT_TRUE(pawn.heroOnIt);
  EXPECT_EQ(MeetingAtHero().kind, WalkEventKind::Nothing);
  // One row up is enough to be off the Pawn, and the step that leaves it clears the flag. The step
  // back down then finds an ordinary foe.
  EXPECT_EQ(Move(kKeyUp).kind, WalkEventKind::Nothing);
  EXPECT_FALSE(pawn.heroOnIt) << "stepped off";
  const WalkEvent back = Move(kKeyDown);
  EXPECT_EQ(back.kind, WalkEventKind::MetFoe);
  EXPECT_EQ(back.foe.placed, 0);

  // This Pawn is number 1 in the list, as the Foe below says. Its home at column 40 is nowhere
  // near the hero, so no flag is needed to hold off a battle.
  PlacedEnemy& other = AddPawn(kArea, 40, 10);
  FoeGoesHome(Foe{kPawn, 1});
  EXPECT_FALSE(other.heroOnIt) << "a home away from the hero";
}

// The area's enemies come out at home, with their hit points full as the
// difficulty and their nature give them; the beaten stay beaten, unless the
// run is one whose foes come back.
TEST_F(AdventureRulesTest, AnAreaShownBringsItsEnemiesOutAfresh) {
  // The Pawn's template gives 10 hit points: Hard raises them to 12 and Easy lowers them to 8.
  // Whether foes come back does not change the amount.
  const struct {
    const char* name;
    bool foesComeBack;
    Difficulty difficulty;
    uint16_t hp;  // of the Pawn's 10
  } cases[] = {
      {"foes stay beaten", false, Difficulty::Normal, 10},
      {"foes come back", true, Difficulty::Normal, 10},
      {"hard", false, Difficulty::Hard, 12},
      {"easy", false, Difficulty::Easy, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list starts over, so in each round the beaten, the resting and the far Pawn are numbers
    // 0, 1 and 2, the same numbers as their hit point slots.
    gAdventure.enemyCount = 0;
    gAdventure.settings.foesComeBack = c.foesComeBack;
    gAdventure.settings.difficulty = c.difficulty;
    PlacedEnemy& beaten = AddPawn(kArea, 10, 5);
    beaten.defeated = true;
    PlacedEnemy& resting = AddPawn(kArea, 30, 5);
    // Every trace a chase can leave is set, along with a place away from home, so that each one
    // has to be cleared.
    resting.resting = resting.heroOnIt = resting.detouring = true;
    resting.stuckChases = 2;
    resting.walker.x = 44;
    resting.walker.y = 7;
    PlacedEnemy& elsewhere = AddPawn(kArea + 1, 30, 5);
    elsewhere.defeated = true;
    // A value that no difficulty gives, so a pool that was refilled differs from one left alone.
    gHpPools[kPawn][0] = gHpPools[kPawn][1] = gHpPools[kPawn][2] = 1;
    gAdventure.nextChaser = 1;

    BringOutEnemies();
    EXPECT_EQ(gAdventure.shownArea, kArea);
    EXPECT_EQ(gAdventure.nextChaser, 0);
    EXPECT_EQ(beaten.defeated, !c.foesComeBack);
    EXPECT_FALSE(resting.resting);
    EXPECT_FALSE(resting.heroOnIt);
    EXPECT_FALSE(resting.detouring);
    EXPECT_EQ(resting.stuckChases, 0);
    EXPECT_EQ(resting.walker.x, 30);
    EXPECT_EQ(resting.walker.y, 5);
    // Slot 1 is the resting Pawn's and is filled. Slot 2 belongs to the Pawn of the other area and
    // must still hold 1.
    EXPECT_EQ(gHpPools[kPawn][1], c.hp);
    EXPECT_TRUE(elsewhere.defeated) << "another area's stay as they were";
    EXPECT_EQ(gHpPools[kPawn][2], 1);
  }
}

TEST_F(AdventureRulesTest, EnemiesOutTakeTurnsToChase) {
  AddPawn(kArea, 10, 5);
  AddPawn(kArea + 1, 10, 5);  // another area's
  AddPawn(kArea, 30, 5).resting = true;
  AddPawn(kArea, 50, 5);
  AddPawn(kArea, 50, 15).defeated = true;
  // Of the five, number 1 is in another area, 2 rests and 4 is defeated, which leaves 0 and 3. The
  // third call passes over 4, wraps round to the start and gives 0 again.
  EXPECT_EQ(NextChaser(), 0);
  EXPECT_EQ(NextChaser(), 3);
  EXPECT_EQ(NextChaser(), 0);
  for (int i = 0; i < gAdventure.enemyCount; ++i) gAdventure.enemies[i].resting = true;
  // With nobody able to chase, the search has to end after one round and say so with -1.
  EXPECT_EQ(NextChaser(), -1);
}

TEST_F(AdventureRulesTest, AStepTowardTheHeroTriesTheFallbackWhenRefused) {
  const struct {
    const char* name;
    // A fallback key of 0 means there is no second way to try.
    int key, fallbackKey;
    bool wallLeft, wallUp;
    bool moved;
    int xAfter, yAfter;
  } cases[] = {
      {"the first way", kKeyLeft, kKeyUp, false, false, true, 28, 10},
      {"the fallback", kKeyLeft, kKeyUp, true, false, true, 30, 9},
      {"neither", kKeyLeft, kKeyUp, true, true, false, 30, 10},
      {"no fallback", kKeyLeft, 0, true, false, false, 30, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or the walls of the case before would still stand.
    std::memset(gWorldGrid, kFreeCell, sizeof gWorldGrid);
    // A step left goes from 30 to 28 and needs cells 28 and 29, so one wall cell at 29 is enough
    // to refuse it.
    if (c.wallLeft) test::AreaCell(kArea, 29, 10) = '#';
    if (c.wallUp) test::AreaCell(kArea, 30, 9) = '#';
    // A record of the test's own, outside the enemy list: the step has to work on the record it is
    // given.
    EnemyRecord walker{};
    walker.x = 30;
    walker.y = 10;
    const EnemyStep step = StepTowardHero(walker, c.key, c.fallbackKey);
    EXPECT_EQ(step.moved, c.moved);
    EXPECT_EQ(step.fromX, 30);
    EXPECT_EQ(step.fromY, 10);
    EXPECT_EQ(walker.x, c.xAfter);
    EXPECT_EQ(walker.y, c.yAfter);
  }
}

// Three chases in a row that leave the enemy where it stood, or send it back
// where it stood a chase before, turn it to walking around; one that gets it
// somewhere new counts again from nothing.
TEST_F(AdventureRulesTest, AnEnemyTheChaseLeavesStuckWalksAround) {
  PlacedEnemy& pawn = AddPawn(kArea, 30, 10);
  for (int chase = 1; chase < kStuckChases; ++chase) {
    // The numbers passed are where the chase began; where it ended is read from the walker. Here
    // both are (30, 10), so the chase got nowhere and the count goes up by one. The loop stops one
    // chase short of the limit.
    NoteChase(pawn, 30, 10);
    EXPECT_EQ(pawn.stuckChases, chase);
  }
  pawn.walker.x = 28;
  // From 30 to 28 is a place it stood neither at the start of this chase nor of the one before, so
  // the count falls back to 0.
  NoteChase(pawn, 30, 10);
  EXPECT_EQ(pawn.stuckChases, 0) << "it got somewhere";
  EXPECT_FALSE(pawn.detouring);

  // To and fro: each chase sends it back where the one before started.
  pawn.walker.x = 30;
  // It ends on 30, where the chase before began, which counts as stuck once. The next ends on 28,
  // where this one began, and the third on 30 again. That makes three, so the detour starts and
  // the count is set back to 0.
  NoteChase(pawn, 28, 10);
  pawn.walker.x = 28;
  NoteChase(pawn, 30, 10);
  pawn.walker.x = 30;
  NoteChase(pawn, 28, 10);
  EXPECT_TRUE(pawn.detouring);
  EXPECT_EQ(pawn.stuckChases, 0);

  // Around a wall between it and the hero, until the straight way is as short.
  for (int y = 6; y <= 14; ++y) test::AreaCell(kArea, 28, y) = test::AreaCell(kArea, 29, y) = '#';
  // The wall fills columns 28 and 29 from row 6 to row 14, between the Pawn at 30 and the hero at
  // 20. The first step has to run along the wall, and the detour goes on because the straight way
  // is still closed.
  const EnemyStep step = DetourTowardHero(pawn);
  EXPECT_TRUE(step.moved);
  EXPECT_TRUE(pawn.detouring);
  EXPECT_EQ(pawn.walker.x, 30) << "not into the wall";
  EXPECT_NE(pawn.walker.y, 10) << "up or down along it";
}

TEST_F(AdventureRulesTest, AFoesHitPoints) {
  AddPawn(kArea, 10, 5);
  AddPawn(kArea, 30, 5);
  gAdventure.bossHp[1] = 77;
  // FoeHp gives a reference, so assigning to it changes the stored hit points. For a Pawn that is
  // the pool at its slot, here number 1.
  FoeHp(Foe{kPawn, 1}) = 5;
  EXPECT_EQ(gHpPools[kPawn][1], 5);
  // The Queen and the King have no place in the enemy list, so -1 must not be used as an index.
  // Their hit points are in bossHp, the Queen's at 0 and the King's at 1.
  EXPECT_EQ(FoeHp(Foe{kKing, -1}), 77);
  FoeHp(Foe{kQueen, -1}) = 9;
  EXPECT_EQ(gAdventure.bossHp[0], 9);
}

}  // namespace
