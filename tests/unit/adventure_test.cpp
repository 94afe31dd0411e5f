// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure mode played on the emulated console with a scripted keyboard,
// on small worlds written by each test: a battle from its first frame to the
// award, fleeing, losing, the Queen and the gate, the King and the ending,
// saving and quitting, and the world files the mode needs.
#include "adventure/adventure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adventure/adventure_battle.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_view.h"
#include "adventure/best_runs.h"
#include "battle/growth.h"
#include "battle/random.h"
#include "battle/status_effects.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/key_codes.h"
#include "effects/curtains.h"
#include "frame/game_state.h"
#include "pursuit/enemy_pursuit.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

using test::kHero;
using test::ScreenText;

constexpr int kPrefix = kKeyPrefixExtended;
const std::string kPawnSymbol = "\x95\xba";   // 兵
const std::string kQueenSymbol = "\x8d\x40";  // 后
const std::string kKingSymbol = "\x89\xa4";   // 王
const std::string kSquare = kCurtainSquare;
const std::string kHeroPath = "Hero_Info/Hero_Status_Info.txt";

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The screen and the numbers that matter at one pause of the game.
struct Shot {
  int ms;
  std::vector<std::string> rows;
  int16_t heroHp;
  uint16_t firstPawnHp;
  uint32_t exp;
  uint16_t level;
  bool gateClosed;
};

// A chase never waits for a key; a script that leaves a chase running ends
// here instead of running for ever.
struct Runaway {};
constexpr int64_t kRunawayMs = 10 * 60 * 1000;

class AdventureTest : public test::GameTest {
 public:  // the console's hooks reach these through a plain pointer
  void SetUp() override {
    GameTest::SetUp();
    for (auto& area : areas_) {
      for (std::string& row : area) row = std::string(kAreaWidth - 1, ' ');
    }
    enemies_ = {
        {"Pawn", "Pawn 1 " + kPawnSymbol + " 0 0 12 6 3 2 2 2 0"},
        {"Knight", "Knight 2 \x8b\x52 0 0 30 8 5 4 3 4 0"},
        {"Bishop", "Bishop 3 \x91\x6d 0 0 40 10 6 6 3 6 0"},
        {"Rook", "Rook 4 \x8f\xe9 0 0 60 12 10 5 4 5 0"},
        {"Queen", "Queen 5 " + kQueenSymbol + " 0 0 5 3 1 1 1 1 0"},
        {"King", "King 6 " + kKingSymbol + " 0 0 5 3 1 1 1 1 0"},
    };
    console_.onSleep = Record;
    console_.hookContext = this;
  }

  // Writes the world: the areas, the map info, the hero, the enemies, the
  // abilities (only SwordCut known below level 50) and the placements.
  void WriteWorld(const std::string& hero, const std::string& placements) {
    for (int k = 1; k <= kAreaCount; ++k) {
      std::string text;
      for (const std::string& row : areas_[k]) text += row + "\r\n";
      WriteFile("map_form/map1/" + std::to_string(k) + ".txt", text);
    }
    WriteFile("map_info/map1.txt", mapInfo_);
    WriteFile(kHeroPath, hero);
    for (const auto& [kind, text] : enemies_) {
      WriteFile("Enemy_Info/" + kind + "_Status_Info.txt", text);
    }
    WriteFile("Abilities/SwordCut.txt", "SwordCut 0 2 4");
    WriteFile("Abilities/Flame.txt", "Flame 50 2 10");
    WriteFile("Abilities/BigRevolveSword.txt", "BigRevolveSword 50 4 8");
    WriteFile("Abilities/HellFlame.txt", "HellFlame 50 4 20");
    WriteFile("Abilities/AbsoluteObedience.txt", "AbsoluteObedience 50 6 30");
    WriteFile("map_info/enemies1.txt", placements);
  }

  // A hero of level 1 with the six stats given, nextLevelExp 20, at (x, y).
  static std::string Hero(const std::string& stats, int x, int y) {
    return "Hero " + stats + " 20 0 1 0 0 0 0 0 0 0 0 0 0 " + std::to_string(x) + " " +
           std::to_string(y);
  }

  // The world's save as the adventure left it; false when there is none.
  static bool ReadSave(RunRecord& run) {
    SavePlace place;
    FindSavePlace(place);
    SaveRefusal refusal;
    return LoadRun(place, run, refusal) == SaveLoad::Loaded;
  }
  static std::string SaveFile() {
    SavePlace place;
    FindSavePlace(place);
    return place.file;
  }

  // Plays the adventure. Without a save the title offers a new game first,
  // which Enter takes before the keys the test pushed (newGameFirst_); the
  // run plays seed 0, the placements as the file has them (options_).
  int Run() {
    if (newGameFirst_ && !std::filesystem::exists(SaveFile())) console_.PushKeyFirst(kKeyEnter);
    try {
      return RunAdventure(options_);
    } catch (const GameExitRequest& exit) {
      return exit.status;
    }
  }

  static void Record(void* context, int ms) {
    auto* self = static_cast<AdventureTest*>(context);
    Shot shot{ms, {}, gHero.hp, gHpPools[kPawn][0], gHero.exp, gHero.level, GateClosed()};
    for (int y = 0; y < kAdventureRows; ++y) shot.rows.push_back(ScreenText(y));
    self->shots_.push_back(shot);
    if (self->console_.nowMs > kRunawayMs) throw Runaway{};
  }

  std::vector<Shot> Pauses() const {
    std::vector<Shot> pauses;
    for (const Shot& shot : shots_) {
      if (shot.ms == kBattlePauseMs) pauses.push_back(shot);
    }
    return pauses;
  }

  int CountSleeps(int ms) const {
    int n = 0;
    for (const Shot& shot : shots_) n += shot.ms == ms;
    return n;
  }

  // The gate block of the map info below: rows 0 and 1 of area 4, columns 10 to 19.
  void WallTheGate() {
    for (int y = 0; y < 2; ++y) areas_[4][y].replace(10, 10, std::string(10, '#'));
  }
  static bool GateClosed() { return test::AreaCell(4, 10, 0) != kFreeCell; }

  static std::string LogLine(const Shot& shot, int line) {
    return shot.rows[kLogFirstY + line].substr(kLogX);
  }

  std::string areas_[kAreaCount + 1][kAreaHeight];
  std::string mapInfo_ = "9 5 5\r\n3 5 5\r\n4 11 1\r\n";
  std::map<std::string, std::string> enemies_;
  // Keys typed step by step: at each wait for a key the screen is kept in
  // waits_, then the next step's keys are typed (none left: input ends).
  void TypeInSteps(std::vector<std::vector<int>> steps) {
    steps_ = std::move(steps);
    console_.hookContext = this;
    console_.onSleep = nullptr;
    console_.onKeyWait = [](void* context) {
      auto* self = static_cast<AdventureTest*>(context);
      self->waits_.emplace_back();
      for (int y = 0; y < kAdventureRows; ++y) self->waits_.back().push_back(ScreenText(y));
      self->waitAttributes_.emplace_back();
      for (int y = 0; y < kAdventureRows; ++y) {
        for (int x = 0; x < kViewWidth; ++x) {
          self->waitAttributes_.back().push_back(test::ScreenAttribute(x, y));
        }
      }
      if (self->nextStep_ >= self->steps_.size()) return;
      for (int key : self->steps_[self->nextStep_++]) self->console_.PushKey(key);
    };
  }
  uint16_t AttributeAtWait(size_t wait, int x, int y) const {
    return waitAttributes_[wait][static_cast<size_t>(y) * kViewWidth + x];
  }

  std::vector<Shot> shots_;
  std::vector<std::vector<int>> steps_;
  size_t nextStep_ = 0;
  std::vector<std::vector<std::string>> waits_;
  std::vector<std::vector<uint16_t>> waitAttributes_;
  bool newGameFirst_ = true;
  AdventureOptions options_ = [] {
    AdventureOptions options;
    options.seedGiven = true;
    return options;
  }();
};

// ---- one battle, first frame to award ---------------------------------------

// The hero walks onto a Pawn and beats it in two rounds. The random source
// starts afresh, so every number is known: HeroDamage draws 41 (roll 41 of
// 0..102, spread 0): (10 * 2 + 4) / 3 = 8. EnemyDamage draws 18467 (roll 85 of
// 0..100, spread 4): (6 * 2 + 4) / 5 + 4 = 7.2, so 7. HeroDamage draws 6334
// (roll 51, spread 1): 9, which fells the Pawn's 4 left. EnemyAward draws 26500:
// 27 + 26500 mod 27 + 27 / 6 = 27 + 13 + 4 = 44, past the 20 needed.
TEST_F(AdventureTest, BattleFromFirstFrameToAward) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 15 11\r\n");
  // Two steps right onto the Pawn; then twice the first ability.
  console_.PushKeys({kPrefix, kKeyRight, kPrefix, kKeyRight});
  console_.PushKeys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
  const HeroRecord before = [] {
    LoadHeroStatus();
    return gHero;
  }();

  ASSERT_EQ(Run(), 0);

  EXPECT_EQ(console_.requiredColumns, kAdventureColumns);
  EXPECT_EQ(console_.requiredRows, kAdventureRows);
  ASSERT_EQ(CountSleeps(kCurtainFrameMs), 2 * kCurtainFrames) << "closed once, opened once";
  const std::vector<Shot> pauses = Pauses();
  ASSERT_EQ(pauses.size(), 6u);

  // The curtain has closed over the window by its last frame (its pattern
  // leaves one square's gap in every other row, which the frame then fills).
  const Shot& closed = shots_[CountSleeps(kPursuitPassMs) + kCurtainFrames - 1];
  ASSERT_EQ(closed.ms, kCurtainFrameMs);
  EXPECT_EQ(closed.rows[11], Repeat(kSquare, kAreaWidth / 2));
  EXPECT_EQ(closed.rows[19], Repeat(kSquare, kAreaWidth / 2));

  {
    SCOPED_TRACE("the Pawn appears on the battle screen");
    const Shot& s = pauses[0];
    EXPECT_EQ(s.rows[0], Repeat(kSquare, kAreaWidth / 2)) << "the frame is drawn whole";
    for (int y = kMenuFirstY; y < kMenuFirstY + kCommandCount; ++y) {
      EXPECT_EQ(s.rows[y].substr(0, 4), kSquare + kSquare) << "the lower box's left border";
    }
    EXPECT_EQ(s.rows[kFoeSymbolY].substr(kFoeSymbolX, 2), kPawnSymbol);
    EXPECT_TRUE(StartsWith(s.rows[kFoeLineY].substr(kLogX), "Pawn  HP 12/12"));
    EXPECT_TRUE(StartsWith(LogLine(s, 3), "Pawn appears!"));
    EXPECT_TRUE(StartsWith(s.rows[kStatusRow], "Hero  Lv 1  HP 30/30  "));
  }
  {
    SCOPED_TRACE("the hero strikes for 8");
    const Shot& s = pauses[1];
    EXPECT_EQ(s.firstPawnHp, 4);
    EXPECT_TRUE(StartsWith(LogLine(s, 2), "Hero uses Sword Cut!"));
    EXPECT_TRUE(StartsWith(LogLine(s, 3), "Pawn takes 8 damage!"));
    EXPECT_TRUE(StartsWith(s.rows[kFoeLineY].substr(kLogX), "Pawn  HP 4/12"));
  }
  {
    SCOPED_TRACE("the Pawn strikes for 7");
    const Shot& s = pauses[2];
    EXPECT_EQ(s.heroHp, 23);
    EXPECT_TRUE(StartsWith(LogLine(s, 3), "Hero takes 7 damage!"));
    EXPECT_TRUE(StartsWith(s.rows[kStatusRow], "Hero  Lv 1  HP 23/30  "));
  }
  {
    SCOPED_TRACE("the hero strikes for 9 and the Pawn falls");
    const Shot& s = pauses[3];
    EXPECT_EQ(s.firstPawnHp, 0);
    EXPECT_TRUE(StartsWith(LogLine(s, 3), "Pawn takes 9 damage!"));
  }
  {
    SCOPED_TRACE("the award");
    const Shot& s = pauses[4];
    EXPECT_EQ(s.exp, 44u);
    EXPECT_TRUE(StartsWith(LogLine(s, 2), "Pawn is defeated!"));
    EXPECT_TRUE(StartsWith(LogLine(s, 3), "Gained 44 experience!"));
  }
  {
    SCOPED_TRACE("the level-up");
    const Shot& s = pauses[5];
    EXPECT_EQ(s.level, 2);
    EXPECT_TRUE(StartsWith(LogLine(s, 3), "Level rose to 2!"));
  }

  // Growth and the threshold as the rules give them from the same draws.
  HeroRecord grown = before;
  grown.exp = 44;
  const HeroRecord after = gHero;
  gRandomState = kRandomStartState;
  for (int draw = 0; draw < 4; ++draw) NextRandom();
  LevelUpGrowth(grown);
  grown.level = 2;
  NextLevelExp(grown);
  for (int i = 0; i < kStatCount; ++i) EXPECT_EQ(after.stats[i], grown.stats[i]) << i;
  EXPECT_EQ(after.nextLevelExp, grown.nextLevelExp);
  EXPECT_EQ(after.hp, static_cast<int16_t>(after.stats[kStatMaxHp])) << "a level heals fully";

  // Back in the area: the curtain opened, the hero drawn where he stood, the
  // Pawn gone, the save reported.
  EXPECT_EQ(ScreenText(10, 14, 2), kHero);
  for (int y = 0; y < kAreaHeight; ++y) {
    EXPECT_EQ(ScreenText(y).find(kPawnSymbol), std::string::npos) << y;
    EXPECT_EQ(ScreenText(y).find(kSquare), std::string::npos) << y;
  }
  EXPECT_TRUE(StartsWith(ScreenText(kMessageRow), "Saved."));

  // The save reads back as the hero now is, where he stands; the world's own
  // hero file is as it was.
  RunRecord run;
  ASSERT_TRUE(ReadSave(run));
  EXPECT_STREQ(run.hero.name, "Hero");
  for (int i = 0; i < kStatCount; ++i) EXPECT_EQ(run.hero.stats[i], after.stats[i]) << i;
  EXPECT_EQ(run.hero.exp, 44u);
  EXPECT_EQ(run.hero.level, 2);
  EXPECT_EQ(run.hero.nextLevelExp, after.nextLevelExp);
  EXPECT_EQ(run.hero.area, 7);
  EXPECT_EQ(run.hero.x, 14);
  EXPECT_EQ(run.hero.y, 10);
  EXPECT_FALSE(run.queenFallen);
  EXPECT_FALSE(run.gateOpen);
  EXPECT_EQ(ReadFile(kHeroPath), Hero("30 10 5 5 4 5", 10, 10));
}

// What a screen reader hears of the same battle, in order: the area, the
// rows as they change (a row redrawn unchanged is not told again), every
// log line and the menu's choice.
TEST_F(AdventureTest, AScreenReaderHearsTheBattleAsItGoes) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 15 11\r\n");
  console_.PushKeys({kPrefix, kKeyRight, kPrefix, kKeyRight});
  console_.PushKeys(
      {kPrefix, kKeyDown, kPrefix, kKeyUp, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
  ASSERT_EQ(Run(), 0);
  const std::vector<std::string>& heard = console_.announcements;
  const std::string status = "Hero  Lv 1  HP 30/30  Next level 20";
  const std::vector<std::string> told = {"Area 7.",
                                         "Enemies here: 1.",
                                         status,
                                         "Pawn  HP 12/12",
                                         "Pawn appears!",
                                         "What will Hero do?",
                                         "Abilities",
                                         "Attack up",
                                         "Abilities",
                                         "Sword Cut",
                                         "Hero uses Sword Cut!",
                                         "Pawn takes 8 damage!",
                                         "Pawn  HP 4/12",
                                         "Pawn uses Sword Cut!",
                                         "Hero takes 7 damage!",
                                         "Hero  Lv 1  HP 23/30  Next level 20",
                                         "Hero takes 9 damage!",
                                         "Pawn takes 9 damage!",
                                         "Pawn  HP 0/12",
                                         "Pawn is defeated!",
                                         "Gained 44 experience!",
                                         "Level rose to 2!",
                                         "Saved."};
  size_t at = 0;
  for (const std::string& line : told) {
    SCOPED_TRACE(line);
    const auto found = std::find(heard.begin() + static_cast<long>(at), heard.end(), line);
    if (line == "Hero takes 9 damage!") {
      EXPECT_EQ(found, heard.end()) << "the Pawn fell before it could strike";
      continue;
    }
    ASSERT_NE(found, heard.end()) << ::testing::PrintToString(heard);
    at = static_cast<size_t>(found - heard.begin()) + 1;
  }
  EXPECT_EQ(std::count(heard.begin(), heard.end(), status), 1) << "told once, drawn twice";
}

TEST_F(AdventureTest, LTellsTheWaysTheEnemiesAndTheMarks) {
  // The Queen stands in area 7 here, her mark drawn at (29, 4).
  mapInfo_ = "7 30 5\r\n3 5 5\r\n4 11 1\r\n";
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 15 13\r\nHerb 7 5 11\r\n");
  console_.PushKeys({'L', 'l'});
  ASSERT_EQ(Run(), 0);
  const std::vector<std::string> look = {"Up: 10 steps, then area 4.",
                                         "Down: 9 steps, then a wall.",
                                         "Left: 5 steps, then a wall.",
                                         "Right: 24 steps, then area 8.",
                                         "Mark of Queen " + kQueenSymbol + ": 6 up, 10 right.",
                                         "Pawn " + kPawnSymbol + ": 2 down, 2 right.",
                                         "Herb: 3 left."};
  const std::vector<std::string>& heard = console_.announcements;
  EXPECT_NE(std::search(heard.begin(), heard.end(), look.begin(), look.end()), heard.end());
  const std::vector<std::string> area = {"Area 7.",
                                         "Mark of Queen " + kQueenSymbol + ": 6 up, 10 right.",
                                         "Enemies here: 1.", "Herbs here: 1."};
  EXPECT_NE(std::search(heard.begin(), heard.end(), area.begin(), area.end()), heard.end())
      << "the area's herbs told with its enemies";
  EXPECT_EQ(std::count(heard.begin(), heard.end(), look[0]), 2) << "either case of L asks";
}

TEST_F(AdventureTest, AnEnemyOfTheAreaChasesTheHeroIntoABattle) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 21 11\r\n");
  console_.PushKeys({'x'});  // the first key: no key of the game, but enemies wait for one
  ASSERT_EQ(Run(), 0);       // the battle menu finds no more input
  const std::vector<Shot> pauses = Pauses();
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_TRUE(StartsWith(LogLine(pauses[0], 3), "Pawn appears!"));
  // Five steps of two columns, each after its wait.
  EXPECT_EQ(CountSleeps(kPursuitPassMs), 5 * kPursuitWaitPasses);
}

TEST_F(AdventureTest, AChaseThatSeesTheHeroLeaveDrawsNothingInTheNewArea) {
  WriteWorld(Hero("30 10 5 5 4 5", 56, 10), "Pawn 7 41 11\r\n");
  // A half step onto the edge, then into area 8, during the Pawn's first wait.
  console_.PushKeys({kPrefix, kKeyRight, kPrefix, kKeyRight});
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(gHero.area, 8);
  EXPECT_EQ(ScreenText(10, 0, 2), kHero);
  for (int y = 0; y < kAreaHeight; ++y) {
    EXPECT_EQ(ScreenText(y).find(kPawnSymbol), std::string::npos) << y;
  }
}

// ---- fleeing ------------------------------------------------------------------

// The Pawn stands on the hero from the start; the hero chooses to flee. The
// check pits his defense 20 (20 + 10 + 41 mod 21 = 50) against the Pawn's
// attack 6 (6 + 18467 mod 7 = 7), or his defense 1 (1 + 0 + 41 mod 2 = 2)
// against an attack of 30 (30 + 18467 mod 31 = 52). His attack would decide
// each the other way.
struct FleeCase {
  const char* name;
  const char* heroStats;
  const char* pawnStats;
  bool escapes;
};

class FleeTest : public AdventureTest, public ::testing::WithParamInterface<FleeCase> {};

TEST_P(FleeTest, AnOpposedCheckDecides) {
  const FleeCase& c = GetParam();
  enemies_["Pawn"] = "Pawn 1 " + kPawnSymbol + " 0 0 " + c.pawnStats + " 0";
  WriteWorld(Hero(c.heroStats, 10, 10), "Pawn 7 12 11\r\n");
  console_.PushKeys({'5'});  // the fifth command, at once

  ASSERT_EQ(Run(), 0);
  const std::vector<Shot> pauses = Pauses();
  ASSERT_GE(pauses.size(), 2u);
  EXPECT_TRUE(StartsWith(LogLine(pauses[1], 2), "Hero runs away!"));
  EXPECT_TRUE(StartsWith(LogLine(pauses[1], 3),
                         c.escapes ? "Got away safely!" : "But the way was cut off!"));
  if (c.escapes) {
    // Back in the area; the Pawn at home, resting on the hero without a fight.
    EXPECT_EQ(pauses.size(), 2u) << "no strike after a clean escape";
    EXPECT_EQ(gHero.hp, 200);
    EXPECT_EQ(CountSleeps(kCurtainFrameMs), 2 * kCurtainFrames);
    EXPECT_EQ(ScreenText(10, 10, 2), kHero);
    EXPECT_TRUE(StartsWith(ScreenText(kMessageRow), "Got away safely!"));
  } else {
    // The Pawn strikes and the battle goes on until the script ends.
    ASSERT_EQ(pauses.size(), 3u);
    EXPECT_LT(gHero.hp, 200);
    EXPECT_TRUE(StartsWith(LogLine(pauses[2], 3), "Hero takes "));
    EXPECT_EQ(CountSleeps(kCurtainFrameMs), kCurtainFrames) << "the curtain stays closed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FleeTest,
    ::testing::Values(FleeCase{"Escapes", "200 1 20 5 4 5", "12 6 3 2 2 2", true},
                      FleeCase{"IsCutOff", "200 100 1 5 4 5", "12 30 3 2 2 2", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdventureTest, NoOneFleesFromABoss) {
  mapInfo_ = "9 5 5\r\n7 13 11\r\n4 11 1\r\n";  // the King stands on the hero
  WriteWorld(Hero("30 10 5 5 4 5", 12, 10), "");
  console_.PushKeys({kPrefix, kKeyUp, kKeyEnter});
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(StartsWith(ScreenText(kLogFirstY + 3, kLogX), "No one escapes a boss!"));
  EXPECT_EQ(gRandomState, kRandomStartState) << "no check was drawn";
  EXPECT_EQ(gHero.hp, 30) << "and the King did not strike";
}

// The Pawn stands on the hero; he gets away, and it goes home, which is where
// he stands. Once he has stepped off it and back on, it fights again, and
// the battle menu opens on its first command although the last battle
// ended on the last.
TEST_F(AdventureTest, AFoeGotAwayFromFightsWhenSteppedOnAgain) {
  enemies_["Pawn"] = "Pawn 1 " + kPawnSymbol + " 0 0 12 6 3 2 2 2 0";
  WriteWorld(Hero("200 1 20 5 4 5", 10, 10), "Pawn 7 12 11\r\n");
  console_.PushKeys(
      {kPrefix, kKeyDown, kPrefix, kKeyDown, kPrefix, kKeyDown, kPrefix, kKeyDown, kKeyEnter});
  console_.PushKeys({kPrefix, kKeyLeft, kPrefix, kKeyRight});
  std::vector<std::string> menu;
  console_.hookContext = &menu;
  console_.onSleep = nullptr;
  console_.onKeyWait = [](void* context) {
    auto* rows = static_cast<std::vector<std::string>*>(context);
    if (!rows->empty()) return;
    for (int y = 0; y < kAdventureRows; ++y) rows->push_back(ScreenText(y));
  };
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(menu.size(), static_cast<size_t>(kAdventureRows)) << "a second battle waited";
  EXPECT_TRUE(StartsWith(menu[kLogFirstY + 3].substr(kLogX), "Pawn appears!"));
  EXPECT_EQ(menu[kMenuFirstY].substr(kMenuX, 2 + 9), "> Abilities");
  EXPECT_EQ(menu[kMenuFirstY + 4].substr(kMenuX, 2 + 4), "  Flee");
}

// A wall stands between the Pawn and the hero, who waits behind it. The
// pursuit rule leaves the Pawn against the wall; after a few chases there it
// walks around, and the battle comes.
TEST_F(AdventureTest, AnEnemyLeftAgainstAWallWalksAroundIt) {
  for (int y = 4; y < 17; ++y) areas_[7][y].replace(20, 2, "##");
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 31 11\r\n");
  console_.PushKeys({'x'});
  ASSERT_EQ(Run(), 0);  // the battle menu finds no more input
  const std::vector<Shot> pauses = Pauses();
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_TRUE(StartsWith(LogLine(pauses[0], 3), "Pawn appears!"));
}

TEST_F(AdventureTest, AnEnemyWithNoWayToTheHeroStaysPut) {
  // The hero walled in: the Pawn cannot reach him by any way.
  for (int y = 8; y < 13; ++y)
    areas_[7][y].replace(6, 12, y == 8 || y == 12 ? "############" : "##        ##");
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 31 11\r\n");
  console_.PushKeys({'x'});
  console_.onSleep = [](void* context, int ms) {
    AdventureTest::Record(context, ms);
    // Long enough for many chases and every way around to be tried.
    if (static_cast<AdventureTest*>(context)->console_.nowMs > 60'000) throw Runaway{};
  };
  EXPECT_THROW(Run(), Runaway);
  EXPECT_TRUE(Pauses().empty());
}

// ---- status effects ------------------------------------------------------------

// Attack-up in the first round, defense-up in the second, then nine rounds of
// strikes at a Pawn too tough to fall: the attack-up's eleven turns run out
// at the end of the eleventh round, and the battle's end takes the other back.
TEST_F(AdventureTest, EffectsCountDownBesideTheirLabelsAndEndWithTheBattle) {
  enemies_["Pawn"] = "Pawn 1 " + kPawnSymbol + " 0 0 9999 1 200 2 2 2 0";
  WriteWorld(Hero("500 10 100 5 4 5", 10, 10), "Pawn 7 12 11\r\n");
  console_.PushKeys({kPrefix, kKeyDown, kKeyEnter, kPrefix, kKeyDown, kKeyEnter});
  console_.PushKeys({kPrefix, kKeyUp, kPrefix, kKeyUp, kKeyEnter, kKeyEnter});
  for (int round = 0; round < 8; ++round) console_.PushKeys({kKeyEnter, kKeyEnter});
  // Label row 0 and 1 of the effects, on their row below the log.
  const int effects = kEffectsY;
  const int first = kEffectsX;
  const int second = kEffectsX + kEffectColumns;

  ASSERT_EQ(Run(), 0);
  const std::vector<Shot> pauses = Pauses();
  ASSERT_GE(pauses.size(), 5u);
  {
    SCOPED_TRACE("attack-up applied");
    const Shot& s = pauses[1];
    EXPECT_TRUE(StartsWith(LogLine(s, 3), "Hero's attack rose!"));
    EXPECT_EQ(s.rows[effects].substr(first, 5), "SA 11");
  }
  {
    SCOPED_TRACE("defense-up applied a round later");
    const Shot& s = pauses[3];
    EXPECT_TRUE(StartsWith(LogLine(s, 3), "Hero's defense rose!"));
    EXPECT_EQ(s.rows[effects].substr(first, 5), "SA 10");
    EXPECT_EQ(s.rows[effects].substr(second, 5), "SD 11");
    for (int y = kMenuFirstY; y < kMenuFirstY + kCommandCount; ++y) {
      EXPECT_EQ(s.rows[y].find("SA"), std::string::npos) << "no label on the menu's rows";
    }
  }
  const auto expiry = std::find_if(pauses.begin(), pauses.end(), [](const Shot& s) {
    return StartsWith(LogLine(s, 3), "Attack is back to normal.");
  });
  ASSERT_NE(expiry, pauses.end());
  // Rounds 1 and 2 pause twice each, the nine strikes rounds twice each.
  EXPECT_EQ(expiry - pauses.begin(), 1 + 2 * 11);
  EXPECT_EQ(expiry->rows[effects].substr(first, 5), "     ");
  EXPECT_EQ(expiry->rows[effects].substr(second, 5), "SD 1 ");
  EXPECT_EQ(expiry + 1, pauses.end()) << "the script ends at the twelfth command";
  // The battle ended without a command: both bonuses are gone.
  EXPECT_EQ(gHero.stats[kStatAttack], 10);
  EXPECT_EQ(gHero.stats[kStatDefense], 100);
  EXPECT_EQ(ScreenText(effects, second, 5), "     ");
}

// ---- losing -------------------------------------------------------------------

struct LoseCase {
  const char* name;
  int answer;
  bool startsAgain;
};

class LoseTest : public AdventureTest, public ::testing::WithParamInterface<LoseCase> {};

TEST_P(LoseTest, TheGameOverScreenOffersToStartAgain) {
  const LoseCase& c = GetParam();
  enemies_["Pawn"] = "Pawn 1 " + kPawnSymbol + " 0 0 100 30 3 2 2 2 0";
  WriteWorld(Hero("5 10 1 5 4 5", 10, 10), "Pawn 7 12 11\r\n");
  const std::string savedHero = ReadFile(kHeroPath);
  console_.PushKeys({kKeyEnter, kKeyEnter, c.answer});

  ASSERT_EQ(Run(), 0);
  std::vector<Shot> pauses = Pauses();
  ASSERT_GE(pauses.size(), 4u);
  EXPECT_EQ(pauses[2].heroHp, 0);
  EXPECT_TRUE(StartsWith(LogLine(pauses[3], 3), "Hero has fallen..."));
  EXPECT_EQ(ReadFile(kHeroPath), savedHero) << "a defeat saves nothing";
  if (c.startsAgain) {
    // A fresh run: the hero whole again, the Pawn whole again, a new battle.
    ASSERT_EQ(pauses.size(), 5u);
    EXPECT_EQ(pauses[4].heroHp, 5);
    EXPECT_EQ(pauses[4].firstPawnHp, 100);
    EXPECT_TRUE(StartsWith(LogLine(pauses[4], 3), "Pawn appears!"));
  } else {
    EXPECT_EQ(pauses.size(), 4u);
    EXPECT_NE(ScreenText(kFoeSymbolY + 1).find("GAME OVER"), std::string::npos);
    EXPECT_NE(ScreenText(kFoeLineY + 2).find("Try again from the last save?"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoseTest,
                         ::testing::Values(LoseCase{"StartsAgain", 'y', true},
                                           LoseCase{"GivesUp", 'n', false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the Queen and the King ---------------------------------------------------

TEST_F(AdventureTest, TheQueensFallNotHerAreaOpensTheGate) {
  mapInfo_ = "8 21 11\r\n3 5 5\r\n4 11 1\r\n";
  WallTheGate();
  WriteWorld(Hero("30 10 5 5 4 5", 54, 10), "");
  std::vector<int> keys;
  auto press = [&keys](int key, int times) {
    for (int i = 0; i < times; ++i) keys.insert(keys.end(), {kPrefix, key});
  };
  press(kKeyRight, 3);   // 56, 57, then into area 8 at column 0
  press(kKeyRight, 10);  // onto the Queen at column 20
  keys.insert(keys.end(), {kKeyEnter, kKeyEnter});
  press(kKeyLeft, 11);  // back into area 7
  press(kKeyRight, 9);  // into area 8 again and on to column 16
  for (int key : keys) console_.PushKey(key);

  ASSERT_EQ(Run(), 0);
  const std::vector<Shot> pauses = Pauses();
  ASSERT_GE(pauses.size(), 1u);
  EXPECT_TRUE(StartsWith(LogLine(pauses[0], 3), "Queen blocks the way!"));
  EXPECT_TRUE(pauses[0].gateClosed) << "entering her area left the gate shut";
  EXPECT_FALSE(GateClosed());
  for (int y = 0; y < 2; ++y) EXPECT_EQ(test::AreaRowText(4, y).substr(10, 10), "          ");
  int queenBattles = 0;
  for (const Shot& s : pauses) {
    queenBattles += StartsWith(LogLine(s, 3), "Queen blocks the way!");
  }
  EXPECT_EQ(queenBattles, 1);
  ASSERT_EQ(gHero.area, 8);
  EXPECT_EQ(gHero.x, 16);
  EXPECT_EQ(ScreenText(10, 20, 2), "  ") << "her marker is not drawn again";
  EXPECT_TRUE(StartsWith(ScreenText(kMessageRow), "The gate has opened. Saved."));
}

class KingTest : public AdventureTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KingTest, TheKingsFallEndsTheGame) {
  const bool saveFails = GetParam();
  if (saveFails && !test::FullDisk::Possible()) GTEST_SKIP() << "no full disk to be had here";
  mapInfo_ = "8 21 11\r\n7 15 11\r\n4 11 1\r\n";
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "");
  std::optional<test::FullDisk> full;
  if (saveFails) full.emplace();
  // Onto the King, strike, and a key typed ahead that must not end the ending.
  console_.PushKeys({kPrefix, kKeyRight, kPrefix, kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter});
  // The screen as it stands when the game first waits for a key.
  std::vector<std::string> waited;
  console_.hookContext = &waited;
  console_.onSleep = nullptr;
  console_.onKeyWait = [](void* context) {
    auto* rows = static_cast<std::vector<std::string>*>(context);
    if (!rows->empty()) return;
    for (int y = 0; y < kAdventureRows; ++y) rows->push_back(ScreenText(y));
  };

  ASSERT_EQ(Run(), 0);
  full.reset();
  ASSERT_EQ(waited.size(), static_cast<size_t>(kAdventureRows)) << "the ending waited";
  // The ending's lines in their order, then the run's summary and its record.
  const std::vector<std::string> lines = {"King is defeated!",
                                          "Peace has returned to the kingdom.",
                                          "- THE END -",
                                          "Hero  Lv ",
                                          "Time played 0:0",
                                          "Battles won 1, fled 0",
                                          "Herbs used 0, defeats 0",
                                          "Normal, seed 0, chase in time",
                                          "A new best: fastest, fewest defeats!"};
  int row = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    while (row < kAreaHeight && waited[row].find(line) == std::string::npos) ++row;
    EXPECT_LT(row, kAreaHeight) << "missing, or out of order";
  }
  EXPECT_TRUE(StartsWith(waited[kMessageRow], "Press any key to finish."));
  EXPECT_EQ(waited[0], Repeat(kSquare, kAreaWidth / 2)) << "the ending stays on the curtain";
  EXPECT_EQ(StartsWith(waited[kHelpRow], "The game could not be saved."), saveFails);
  RunRecord run;
  EXPECT_EQ(ReadSave(run), !saveFails) << "the win is saved unless the save fails";
  EXPECT_TRUE(saveFails || run.kingFallen);
  EXPECT_TRUE(saveFails || run.tally.won == 1);
  // The best runs beside the save, unless the disk is full.
  SavePlace place;
  FindSavePlace(place);
  const BestRuns best = LoadBestRuns(place);
  EXPECT_EQ(best.fastest[static_cast<int>(Difficulty::Normal)].known, !saveFails);
  EXPECT_EQ(best.fewestDefeats[static_cast<int>(Difficulty::Normal)].known, !saveFails);
  EXPECT_FALSE(best.fastest[static_cast<int>(Difficulty::Hard)].known);
}

INSTANTIATE_TEST_SUITE_P(Cases, KingTest, ::testing::Values(false, true), [](const auto& info) {
  return std::string(info.param ? "SaveFails" : "Saved");
});

// ---- saving and quitting -------------------------------------------------------

TEST_F(AdventureTest, AFailedSaveIsReportedAndTheGameGoesOn) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 15 11\r\n");
  const std::string savedHero = ReadFile(kHeroPath);
  // The disk is full: the save's new file cannot be written.
  if (!test::FullDisk::Possible()) GTEST_SKIP() << "no full disk to be had here";
  test::FullDisk full;
  console_.PushKeys(
      {kPrefix, kKeyRight, kPrefix, kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
  console_.PushKeys({'q', 'y'});  // quitting cannot save either...
  console_.PushKeys({'y'});       // ...and the hero quits without it
  console_.PushKeys({kPrefix, kKeyLeft});

  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gHero.level, 2);
  EXPECT_TRUE(StartsWith(ScreenText(kMessageRow), "The game could not be saved."));
  EXPECT_EQ(ReadFile(kHeroPath), savedHero);
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
  EXPECT_EQ(gHero.x, 14) << "the game ended at the second answer, before the last arrow";
  // Standard error says why, once for each save: after the battle, at the quit.
  const std::string line =
      "kingsgate: " + SaveFile() + ": could not save: " + std::strerror(EFBIG) + "\n";
  EXPECT_EQ(std::string(console_.errorNote), line + line);
}

// The save's folder cannot be made (the state folder is a link to a folder
// whose parent is not there): the screen keeps its short line, standard
// error names the file and the system's reason.
TEST_F(AdventureTest, ASaveWhoseFolderCannotBeMadeSaysWhy) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "");
  std::error_code error;
  std::filesystem::create_directory_symlink(scratch_ / "nowhere" / "state", scratch_ / "link",
                                            error);
  if (error) GTEST_SKIP() << "no link to be made here: " << error.message();
  SetSaveFolder((scratch_ / "link").string().c_str());
  console_.PushKeys({'q', 'y'});  // the save fails...
  std::string message;
  console_.hookContext = &message;
  console_.onSleep = nullptr;
  console_.onKeyWait = [](void* context) {
    *static_cast<std::string*>(context) = ScreenText(kMessageRow);
  };
  ASSERT_EQ(Run(), 0);  // ...and input ends at the question whether to quit without it
  EXPECT_TRUE(StartsWith(message, "Could not save. Stop without saving?")) << message;
  const std::string note = console_.errorNote;
  const std::string start = "kingsgate: " + SaveFile() + ": could not save: ";
  ASSERT_TRUE(StartsWith(note, start)) << note;
  const std::string reason = note.substr(start.size());
  EXPECT_TRUE(reason == "Not a directory\n" || reason == std::string(kNoSuchFile) + "\n") << reason;
}

struct QuitCase {
  const char* name;
  std::vector<int> keys;
  bool quits;
};

class QuitTest : public AdventureTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, QuittingAsksFirstAndSaves) {
  const QuitCase& c = GetParam();
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "");
  for (int key : c.keys) console_.PushKey(key);
  console_.PushKeys({kPrefix, kKeyLeft});

  ASSERT_EQ(Run(), 0);
  RunRecord run;
  EXPECT_EQ(ReadSave(run), c.quits);
  EXPECT_EQ(console_.PendingKeys(), c.quits ? 2u : 0u);
  EXPECT_EQ(gHero.x, c.quits ? 10 : 8) << "the arrow after the answer moves only when playing on";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitTest,
    ::testing::Values(QuitCase{"LetterAndYes", {'q', 'y'}, true},
                      QuitCase{"EscapeAndYes", {kKeyEscape, 'Y'}, true},
                      QuitCase{"CapitalAndNo", {'Q', 'n'}, false},
                      QuitCase{"PageDownSharesTheCapitalsCode", {kPrefix, 'Q'}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- time, the pause and the help -----------------------------------------------

TEST_F(AdventureTest, EnemiesWaitForThePlayersFirstKey) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 21 11\r\n");
  ASSERT_EQ(Run(), 0);  // no key comes
  EXPECT_EQ(CountSleeps(kPursuitPassMs), 0);
  EXPECT_TRUE(Pauses().empty()) << "no battle";
  EXPECT_EQ(ScreenText(10, 20, 2), kPawnSymbol) << "the Pawn stands at home";
}

// The screen turns too small during the Pawn's first wait: the chase under
// way ends, and then nothing moves until the screen fits again and a key
// comes; only then does the Pawn go on to the battle.
TEST_F(AdventureTest, NothingMovesWhileTheScreenIsTooSmall) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 31 11\r\n");
  console_.PushKeys({'x'});  // no key of the game: it only wakes the enemies
  struct Watch {
    ScriptedConsole* console;
    AdventureTest* test;
    int sleepsWhenSmall = -1;
    int sleepsAtTheKeyWait = -1;
    size_t pausesAtTheKeyWait = 0;
  } watch{&console_, this};
  console_.hookContext = &watch;
  console_.onSleep = [](void* context, int ms) {
    auto* w = static_cast<Watch*>(context);
    AdventureTest::Record(w->test, ms);
    if (ms == kPursuitPassMs && w->sleepsWhenSmall < 0) {
      w->console->screenFits = false;
      w->sleepsWhenSmall = w->test->CountSleeps(kPursuitPassMs);
    }
  };
  console_.onKeyWait = [](void* context) {
    auto* w = static_cast<Watch*>(context);
    if (w->sleepsAtTheKeyWait >= 0) return;
    w->sleepsAtTheKeyWait = w->test->CountSleeps(kPursuitPassMs);
    w->pausesAtTheKeyWait = w->test->Pauses().size();
    w->console->screenFits = true;
    w->console->PushKey('x');
  };

  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(watch.sleepsWhenSmall, 1);
  EXPECT_LE(watch.sleepsAtTheKeyWait, 2 * kPursuitWaitPasses) << "only the chase under way";
  EXPECT_EQ(watch.pausesAtTheKeyWait, 0u) << "no battle while the screen was small";
  ASSERT_FALSE(Pauses().empty()) << "the Pawn came once the screen fit";
  EXPECT_TRUE(StartsWith(LogLine(Pauses()[0], 3), "Pawn appears!"));
}

// The Pawn's chase ends on the hero just as the screen turns too small (in
// the last pass of its wait): the battle waits for the screen, the key typed
// meanwhile kept for it.
TEST_F(AdventureTest, ABattleWaitsForTheScreenToFit) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 13 11\r\n");
  console_.PushKeys({'x'});
  struct Watch {
    ScriptedConsole* console;
    AdventureTest* test;
    int passes = 0;
    int curtainFramesAtTheKeyWait = -1;
  } watch{&console_, this};
  console_.hookContext = &watch;
  console_.onSleep = [](void* context, int ms) {
    auto* w = static_cast<Watch*>(context);
    AdventureTest::Record(w->test, ms);
    if (ms == kPursuitPassMs && ++w->passes == kPursuitWaitPasses) w->console->screenFits = false;
  };
  console_.onKeyWait = [](void* context) {
    auto* w = static_cast<Watch*>(context);
    if (w->curtainFramesAtTheKeyWait >= 0) return;
    w->curtainFramesAtTheKeyWait = w->test->CountSleeps(kCurtainFrameMs);
    w->console->screenFits = true;
    w->console->PushKeys({kKeyEnter, kKeyEnter});  // the first ability
  };
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(watch.curtainFramesAtTheKeyWait, 0) << "the battle had not begun";
  EXPECT_EQ(CountSleeps(kCurtainFrameMs), kCurtainFrames) << "then it did";
  const std::vector<Shot> pauses = Pauses();
  ASSERT_GE(pauses.size(), 2u);
  EXPECT_TRUE(StartsWith(LogLine(pauses[1], 2), "Hero uses Sword Cut!")) << "with the keys kept";
}

// The hero steps onto the Pawn during its wait: the chase ends there, with no
// more waiting, and the keys typed after the step stay for the battle.
TEST_F(AdventureTest, AFoeMetDuringAChaseEndsItAtOnce) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 13 11\r\n");
  // 'x' wakes the Pawn; the arrow comes in its wait's first two passes.
  console_.PushKeys({'x', kPrefix, kKeyRight});
  console_.PushKeys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});  // twice the first ability
  size_t pendingAtTheBattle = 0;
  struct Watch {
    AdventureTest* test;
    size_t* pending;
  } watch{this, &pendingAtTheBattle};
  console_.hookContext = &watch;
  console_.onSleep = [](void* context, int ms) {
    auto* w = static_cast<Watch*>(context);
    AdventureTest::Record(w->test, ms);
    if (ms == kBattlePauseMs && w->test->Pauses().size() == 1) {
      *w->pending = w->test->console_.PendingKeys();
    }
  };
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(CountSleeps(kPursuitPassMs), 1) << "the pass after the prefix, and no more";
  EXPECT_EQ(pendingAtTheBattle, 4u) << "the Enters still in the device's queue";
  EXPECT_EQ(gHero.exp, 44u) << "and the battle was won with them";
}

struct PauseCase {
  const char* name;
  std::vector<int> keys;
};

class PauseTest : public AdventureTest, public ::testing::WithParamInterface<PauseCase> {};

// The pause holds everything until a key, which does nothing else.
TEST_P(PauseTest, HoldsEverythingUntilAKey) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 31 11\r\n");
  for (int key : GetParam().keys) console_.PushKey(key);
  std::vector<std::string> paused;
  console_.hookContext = &paused;
  console_.onSleep = nullptr;
  console_.onKeyWait = [](void* context) {
    auto* rows = static_cast<std::vector<std::string>*>(context);
    for (int y = 0; y < kAdventureRows; ++y) rows->push_back(ScreenText(y));
  };
  ASSERT_EQ(Run(), 0);
  ASSERT_GE(paused.size(), static_cast<size_t>(kAdventureRows));
  EXPECT_TRUE(StartsWith(paused[kMessageRow], "Paused."));
  EXPECT_TRUE(StartsWith(paused[kHelpRow], "Press any key to go on."));
  EXPECT_EQ(paused[10].substr(30, 2), kPawnSymbol) << "the Pawn has not moved";
  EXPECT_EQ(paused[10].substr(10, 2), kHero);
  EXPECT_EQ(console_.sleepCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseTest,
                         ::testing::Values(PauseCase{"Space", {' '}}, PauseCase{"SmallP", {'p'}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdventureTest, TheCapitalPStaysTheDownArrowsCode) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "");
  console_.PushKeys({'P'});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gHero.y, 11);
}

struct HelpCase {
  const char* name;
  std::vector<int> keys;
};

class HelpTest : public AdventureTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTest, ShowsTheGoalTheKeysTheCommandsAndTheSave) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 31 11\r\n");
  for (int key : GetParam().keys) console_.PushKey(key);
  struct Watch {
    ScriptedConsole* console;
    std::vector<std::string> rows;
  } watch{&console_, {}};
  console_.hookContext = &watch;
  console_.onSleep = nullptr;
  console_.onKeyWait = [](void* context) {
    auto* w = static_cast<Watch*>(context);
    if (!w->rows.empty()) return;
    for (int y = 0; y < kAdventureRows; ++y) w->rows.push_back(ScreenText(y));
    w->console->PushKey('q');  // leaves the help, and does nothing else
  };
  ASSERT_EQ(Run(), 0);
  EXPECT_FALSE(StartsWith(ScreenText(kMessageRow), "Save and stop")) << "Q only left the help";
  const std::vector<std::string>& help = watch.rows;
  ASSERT_EQ(help.size(), static_cast<size_t>(kAdventureRows));
  std::string all;
  for (const std::string& row : help) all += row + "\n";
  for (const std::string& part :
       {std::string("HOW TO PLAY"),
        "Defeat the Queen " + kQueenSymbol + ": her fall opens the gate.",
        "Then go through it and defeat the King " + kKingSymbol + ".",
        std::string("Space, p  pause"), std::string("m         the messages"),
        std::string("Attack up   +15 attack for 11 turns"),
        std::string("Defense up  +7 defense for 11 turns"),
        std::string("Herb        +15 HP; 0 carried"), std::string("Flee        get away"),
        std::string("Saved after every battle and when you stop"),
        std::string("Press any key to go back.")}) {
    EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
  }
  // The save's path below its line, broken only after a folder's slash.
  const std::string file = SaveFile();
  size_t row = 0;
  while (row < help.size() && !StartsWith(help[row].substr(2), "Saved after")) ++row;
  std::string path;
  for (++row; row < kAreaHeight && help[row].find_first_not_of(' ') != std::string::npos; ++row) {
    std::string line = help[row].substr(2);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!path.empty()) {
      EXPECT_EQ(path.back(), '/') << "a break within a name: " << line;
    }
    path += line;
  }
  EXPECT_EQ(path, file) << all;
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpTest,
                         ::testing::Values(HelpCase{"QuestionMark", {'?'}},
                                           HelpCase{"F1", {kKeyPrefixFunction, kKeyF1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the save and the title ---------------------------------------------------

// A world with the Queen in area 8, the King in area 3 and the gate in area 4;
// saves of it, written as the adventure writes them.
class SaveTest : public AdventureTest {
 protected:
  void SetUp() override {
    AdventureTest::SetUp();
    mapInfo_ = "8 21 11\r\n3 21 11\r\n4 11 1\r\n";
    WallTheGate();
    WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "");
    console_.hookContext = this;
    console_.onSleep = nullptr;
    console_.onKeyWait = [](void* context) {
      auto* self = static_cast<SaveTest*>(context);
      if (!self->title_.empty()) return;
      for (int y = 0; y < kAdventureRows; ++y) self->title_.push_back(ScreenText(y));
      for (int key : self->answer_) self->console_.PushKey(key);
    };
  }

  // The keys typed once the first screen (the title, when there is one)
  // waits for a key.
  void Answer(std::initializer_list<int> keys) { answer_ = keys; }

  // A run of a level-5 hero in area 8, the Queen fallen and the gate open.
  static RunRecord LaterRun() {
    RunRecord run{};
    LoadHeroStatus();
    run.hero = gHero;
    run.hero.level = 5;
    run.hero.exp = 300;
    run.hero.stats[kStatMaxHp] = 50;
    run.hero.area = 8;
    run.hero.x = 30;
    run.hero.y = 5;
    run.queenFallen = true;
    run.gateOpen = true;
    ResetGameState();
    SetSaveFolder((std::filesystem::current_path() / "state").string().c_str());
    return run;
  }

  static void PlantSave(const RunRecord& run) {
    SavePlace place;
    FindSavePlace(place);
    char reason[kFileErrorSize] = "";
    ASSERT_TRUE(SaveRun(place, run, reason)) << reason;
  }

  // Whether a row of the title (the first screen that waited for a key)
  // holds the text.
  bool TitleSays(const std::string& text) const {
    for (const std::string& row : title_) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> title_;
  std::vector<int> answer_;
};

// Without a save the title offers a new game with its settings, the seed it
// plays and the world's best runs (none yet).
TEST_F(SaveTest, WithoutASaveTheTitleOffersANewGame) {
  newGameFirst_ = false;
  options_.seed = 4821;
  Answer({kKeyEnter});
  ASSERT_EQ(Run(), 0);
  for (const char* line :
       {"K I N G S G A T E", "> New game", "  Difficulty  < Normal >", "  Chase       < in time >",
        "A new game's seed: 4821", "Best runs     Fastest ending        Fewest defeats",
        "Normal        -                     -"}) {
    EXPECT_TRUE(TitleSays(line)) << line;
  }
  EXPECT_FALSE(TitleSays("Continue"));
  EXPECT_EQ(gHero.area, 7);
  EXPECT_EQ(gAdventure.settings.seed, 4821u);
  EXPECT_FALSE(std::filesystem::exists("state")) << "nothing saved yet";
}

// The title's settings, changed with the arrows (Enter too) and wrapping
// round, are the new run's, and its save keeps them.
TEST_F(SaveTest, TheTitlesSettingsAreTheNewRunsAndItsSaveKeepsThem) {
  newGameFirst_ = false;
  const struct {
    const char* name;
    std::vector<int> keys;  // from the new game's line
    Difficulty difficulty;
    ChaseMode chase;
  } cases[] = {
      {"hard by turns",
       {kPrefix, kKeyDown, kPrefix, kKeyRight, kPrefix, kKeyDown, kPrefix, kKeyRight, kPrefix,
        kKeyUp, kPrefix, kKeyUp},
       Difficulty::Hard,
       ChaseMode::Turns},
      {"easy, round from normal",
       {kPrefix, kKeyDown, kPrefix, kKeyLeft, kPrefix, kKeyUp},
       Difficulty::Easy,
       ChaseMode::Time},
      {"Enter changes a setting",
       {kPrefix, kKeyDown, kPrefix, kKeyDown, kKeyEnter, kKeyEnter, kPrefix, kKeyUp, kPrefix,
        kKeyUp},
       Difficulty::Normal,
       ChaseMode::Time},
      {"hard wraps round to easy",
       {kPrefix, kKeyDown, kPrefix, kKeyRight, kPrefix, kKeyRight, kPrefix, kKeyUp},
       Difficulty::Easy,
       ChaseMode::Time},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameState();
    SetSaveFolder((scratch_ / "state").string().c_str());
    std::filesystem::remove_all("state");
    title_.clear();
    answer_ = c.keys;
    answer_.insert(answer_.end(), {kKeyEnter, 'q', 'y'});
    ASSERT_EQ(Run(), 0);
    RunRecord run;
    ASSERT_TRUE(ReadSave(run));
    EXPECT_EQ(run.settings.difficulty, c.difficulty);
    EXPECT_EQ(run.settings.chase, c.chase);
    EXPECT_FALSE(run.settings.foesComeBack);
  }
}

TEST_F(SaveTest, ContinueRestoresTheWholeRun) {
  PlantSave(LaterRun());
  Answer({kKeyEnter});
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(TitleSays("K I N G S G A T E"));
  EXPECT_TRUE(TitleSays("Saved: Hero  Lv 5  in area 8"));
  EXPECT_TRUE(TitleSays("The Queen has fallen and the gate stands open."));
  EXPECT_TRUE(TitleSays("> Continue"));
  EXPECT_TRUE(TitleSays("  New game"));
  EXPECT_EQ(gHero.area, 8);
  EXPECT_EQ(gHero.x, 30);
  EXPECT_EQ(gHero.y, 5);
  EXPECT_EQ(gHero.level, 5);
  EXPECT_EQ(gHero.hp, 50) << "a run starts with the hit points full";
  EXPECT_EQ(gQueenPlacement.area, 0) << "the fallen Queen is gone";
  EXPECT_FALSE(GateClosed());
  EXPECT_EQ(ScreenText(5, 30, 2), kHero);
  EXPECT_TRUE(StartsWith(ScreenText(kMessageRow), "The gate stands open: go and face the King!"))
      << "not the Queen's hint once she has fallen";
}

// Continued on the title with the chase changed, the run takes it; its
// difficulty, seed and tally stay the save's, and the title says them.
TEST_F(SaveTest, ContinueTakesTheTitlesChaseAndKeepsTheRestOfTheRun) {
  RunRecord run = LaterRun();
  run.settings = RunSettings{77, Difficulty::Hard, ChaseMode::Time, false};
  run.tally = RunTally{3723, 12, 3, 2, 1};
  PlantSave(run);
  // Down to the chase, turns; the difficulty too, which only a new game
  // takes; back up to Continue.
  Answer({kPrefix, kKeyDown, kPrefix, kKeyDown, kPrefix, kKeyLeft, kPrefix, kKeyDown, kPrefix,
          kKeyRight, kPrefix, kKeyUp, kPrefix, kKeyUp, kPrefix, kKeyUp, kKeyEnter, 'q', 'y'});
  ASSERT_EQ(Run(), 0);
  for (const char* line : {"Time played 1:02:03", "Battles won 12, fled 3",
                           "Herbs used 2, defeats 1", "Hard, seed 77, chase in time"}) {
    EXPECT_TRUE(TitleSays(line)) << line;
  }
  RunRecord saved;
  ASSERT_TRUE(ReadSave(saved));
  EXPECT_EQ(saved.settings.chase, ChaseMode::Turns);
  EXPECT_EQ(saved.settings.difficulty, Difficulty::Hard);
  EXPECT_EQ(saved.settings.seed, 77u);
  EXPECT_EQ(saved.tally.won, 12);
  EXPECT_EQ(saved.tally.defeats, 1);
}

// The best runs kept beside the save are on the title, a row for each
// difficulty; a file that is not theirs is none.
TEST_F(SaveTest, TheTitleShowsTheBestRuns) {
  newGameFirst_ = false;
  SavePlace place;
  FindSavePlace(place);
  std::filesystem::create_directories(place.folder);
  WriteFile(place.best, std::string("kingsgate-adventure-best 1\nworld ") + place.world +
                            "\nfastest normal 754 1 4821 14\nfewest-defeats normal 901 0 77 15\n"
                            "fastest hard 3725 4 9 16\nfewest-defeats hard 3725 4 9 16\n");
  Answer({kKeyEscape});
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(TitleSays("Easy          -                     -"));
  EXPECT_TRUE(TitleSays("Normal        12:34  #4821          0 in 15:01"));
  EXPECT_TRUE(TitleSays("Hard          1:02:05  #9           4 in 1:02:05"));

  WriteFile(place.best, "kingsgate-adventure-best 1\nworld /elsewhere\nfastest normal 1 0 1 1\n");
  title_.clear();
  ResetGameState();
  SetSaveFolder((scratch_ / "state").string().c_str());
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(TitleSays("Normal        -                     -"));
}

TEST_F(SaveTest, NewGameStartsFromTheWorldsHeroAndKeepsTheSaveUntilItSaves) {
  PlantSave(LaterRun());
  const std::string saved = ReadFile(SaveFile());
  Answer({kPrefix, kKeyDown, kKeyEnter});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gHero.area, 7);
  EXPECT_EQ(gHero.x, 10);
  EXPECT_EQ(gHero.level, 1);
  EXPECT_EQ(gQueenPlacement.area, 8);
  EXPECT_TRUE(GateClosed());
  EXPECT_EQ(ReadFile(SaveFile()), saved);

  // The first save of the new game replaces it.
  ResetGameState();
  SetSaveFolder((scratch_ / "state").string().c_str());
  title_.clear();
  Answer({kPrefix, kKeyDown, kKeyEnter, 'q', 'y'});
  ASSERT_EQ(Run(), 0);
  RunRecord run;
  ASSERT_TRUE(ReadSave(run));
  EXPECT_EQ(run.hero.level, 1);
  EXPECT_EQ(run.hero.area, 7);
  EXPECT_FALSE(run.queenFallen);
}

TEST_F(SaveTest, AfterTheEndingOnlyANewGameIsOffered) {
  RunRecord ended = LaterRun();
  ended.kingFallen = true;
  PlantSave(ended);
  Answer({kKeyEnter});
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(TitleSays("The King has fallen: this tale is told."));
  EXPECT_TRUE(TitleSays("> New game"));
  EXPECT_FALSE(TitleSays("Continue"));
  EXPECT_EQ(gHero.area, 7);
  EXPECT_EQ(gHero.level, 1);
}

TEST_F(SaveTest, EscapeOnTheTitleStops) {
  PlantSave(LaterRun());
  Answer({kKeyEscape, kPrefix, kKeyLeft});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(console_.PendingKeys(), 2u);
}

// The Queen fell before the save; the King is too strong. Starting again
// after the defeat goes back to the save: the gate open, the Queen gone.
TEST_F(SaveTest, LosingToTheKingGoesBackToTheLastSave) {
  enemies_["King"] = "King 6 " + kKingSymbol + " 0 0 500 200 100 1 100 1 0";
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "");
  RunRecord run = LaterRun();
  run.hero.area = 3;
  run.hero.x = 18;
  run.hero.y = 10;
  PlantSave(run);
  // Continue, onto the King, strike; start again; then input ends.
  Answer({kKeyEnter, kPrefix, kKeyRight, kKeyEnter, kKeyEnter, 'y'});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gHero.area, 3);
  EXPECT_EQ(gHero.x, 18);
  EXPECT_EQ(gHero.level, 5);
  EXPECT_EQ(gQueenPlacement.area, 0);
  EXPECT_FALSE(GateClosed());
}

struct CorruptCase {
  const char* name;
  std::string text;  // the save's text; "\n" lines
  const char* says;
};

class CorruptSaveTest : public SaveTest, public ::testing::WithParamInterface<CorruptCase> {};

// A save that cannot be played is said on the title and set aside whole,
// never played nor saved over; the game goes on as a new game.
TEST_P(CorruptSaveTest, IsSaidAndSetAside) {
  const CorruptCase& c = GetParam();
  PlantSave(LaterRun());
  const std::string file = SaveFile();
  std::string text = c.text;
  const std::string world = "world " + std::filesystem::current_path().string() + "\n";
  if (const size_t at = text.find("world *\n"); at != std::string::npos) {
    text.replace(at, 8, world);
  }
  WriteFile(file, text);
  Answer({kKeyEnter, 'q', 'y'});

  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(TitleSays(c.says));
  EXPECT_TRUE(TitleSays("It was set aside, and kept as:"));
  EXPECT_TRUE(TitleSays("> New game"));
  EXPECT_FALSE(TitleSays("Continue"));
  EXPECT_EQ(ReadFile(file + ".refused-1"), text) << "kept byte for byte";
  EXPECT_EQ(gHero.level, 1) << "played as a new game";
  const std::string note = console_.errorNote;
  EXPECT_EQ(note.rfind("kingsgate: " + file + ": ", 0), 0u) << note;
  EXPECT_NE(note.find("; set aside as " + file + ".refused-1\n"), std::string::npos) << note;
  EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1) << "one line";
  RunRecord run;
  EXPECT_TRUE(ReadSave(run)) << "the new game saved afresh when it stopped";
}

const std::string kGoodSave =
    "kingsgate-adventure-save 1\nworld *\nname Hero\nstats 30 10 5 5 4 5\nnext-level 20\n"
    "exp 0\nlevel 1\nmisc 0 0 0 0 0 0 0 0 0 0\narea 7\nplace 10 10\nqueen standing\n"
    "king standing\ngate shut\n";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptSaveTest,
    ::testing::Values(
        CorruptCase{"Empty", "", "The save is damaged and cannot be played."},
        CorruptCase{"Garbage", "\x89PNG\r\n\x1a\n", "The save is damaged and cannot be played."},
        CorruptCase{"CutShort", kGoodSave.substr(0, kGoodSave.find("area")),
                    "The save is damaged and cannot be played."},
        CorruptCase{"MaxHpMinusOne", Replace(kGoodSave, "stats 30", "stats -1"),
                    "The save is damaged and cannot be played."},
        CorruptCase{"LevelZero", Replace(kGoodSave, "level 1", "level 0"),
                    "The save is damaged and cannot be played."},
        CorruptCase{"NewerFormat", Replace(kGoodSave, "save 1", "save 3"),
                    "The save was made by a newer Kingsgate."},
        CorruptCase{"AnotherWorld", Replace(kGoodSave, "world *", "world /elsewhere"),
                    "The save was made for another world."},
        CorruptCase{"OnAWall", Replace(kGoodSave, "area 7\nplace 10 10", "area 4\nplace 10 0"),
                    "The save does not fit this world's map."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, ASaveThatCannotBeReadNorMovedIsNeverSavedOver) {
  PlantSave(LaterRun());
  const std::string file = SaveFile();
  std::filesystem::remove(file);
  // A folder stands where the save should be, and every name to set it aside
  // by is taken.
  std::filesystem::create_directory(file);
  WriteFile(file + "/inside", "kept");
  for (int n = 1; n <= 99; ++n) WriteFile(file + ".refused-" + std::to_string(n), "taken");
  // The title, then a won battle and stopping: neither can save.
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 15 11\r\n");
  Answer({kKeyEnter, kPrefix, kKeyRight, kPrefix, kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter,
          kKeyEnter, 'q', 'y', 'y'});

  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(TitleSays("The save cannot be read."));
  EXPECT_TRUE(TitleSays("It cannot be moved, so nothing will be saved over it:"));
  EXPECT_EQ(gHero.level, 2) << "the battle was won";
  EXPECT_EQ(ReadFile(file + "/inside"), "kept");
  EXPECT_NE(std::string(console_.errorNote).find("it cannot be set aside, so nothing was saved"),
            std::string::npos)
      << console_.errorNote;
}

TEST_F(SaveTest, WhatAKilledSaveLeftIsRemovedAndTheSaveStaysWhole) {
  PlantSave(LaterRun());
  const std::string file = SaveFile();
  const std::string saved = ReadFile(file);
  // A save killed midway leaves its new file, named after its process: one
  // that no longer runs, and one with the id this process has now.
  WriteFile(file + ".new-999999999-0", "half a sa");
  WriteFile(file + ".new-" + std::to_string(test::ProcessId()) + "-3", "half");
  WriteFile(file + ".new-x-1", "not a leftover's name");
  Answer({kKeyEnter});

  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(TitleSays("> Continue"));
  EXPECT_EQ(gHero.area, 8) << "continued from the whole save";
  EXPECT_FALSE(std::filesystem::exists(file + ".new-999999999-0"));
  EXPECT_FALSE(std::filesystem::exists(file + ".new-" + std::to_string(test::ProcessId()) + "-3"));
  EXPECT_TRUE(std::filesystem::exists(file + ".new-x-1"));
  EXPECT_EQ(ReadFile(file), saved);
}

// ---- the world's files ---------------------------------------------------------

struct MissingCase {
  const char* name;
  const char* file;
  const char* folder;
};

class MissingDataTest : public AdventureTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingDataTest, AFileTheAdventureNeedsIsReported) {
  const MissingCase& c = GetParam();
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "");
  std::filesystem::remove(c.file);
  ASSERT_EQ(Run(), kMissingDataStatus);
  const std::string expected =
      std::string("A file the adventure needs cannot be read: ") + c.folder;
  EXPECT_TRUE(StartsWith(ScreenText(0), expected));
  EXPECT_TRUE(StartsWith(console_.farewell, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingDataTest,
    ::testing::Values(MissingCase{"Hero", "Hero_Info/Hero_Status_Info.txt", "Hero_Info"},
                      MissingCase{"King", "Enemy_Info/King_Status_Info.txt", "Enemy_Info"},
                      MissingCase{"HellFlame", "Abilities/HellFlame.txt", "Abilities"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- herbs -----------------------------------------------------------------

const std::string kHerb = "\x91\x90";  // 草

// Eight places in the hero's row: seed 0 lays a herb on the first half.
const std::string kHerbPlaces =
    "Herb 7 13 11\r\nHerb 7 15 11\r\nHerb 7 17 11\r\nHerb 7 19 11\r\n"
    "Herb 7 41 5\r\nHerb 7 43 5\r\nHerb 7 45 5\r\nHerb 7 47 5\r\n";

// Herbs lie in their colour where the seed laid them; each step onto one
// picks it up, said on the message row, until the hero carries three; the
// fourth stays where it lies, and the save keeps what he carries and took.
TEST_F(AdventureTest, HerbsArePickedUpUntilTheHandsAreFull) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), kHerbPlaces);
  TypeInSteps({{kPrefix, kKeyRight},
               {kPrefix, kKeyRight},
               {kPrefix, kKeyRight},
               {kPrefix, kKeyRight},
               {kPrefix, kKeyRight},
               {'q', 'y'}});
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(waits_.size(), 6u);
  EXPECT_EQ(waits_[0][10].substr(12, 2), kHerb) << "drawn where the seed laid it";
  EXPECT_EQ(AttributeAtWait(0, 12, 10), kHerbAttribute);
  EXPECT_EQ(waits_[0][4].substr(40, 2), "  ") << "a place seed 0 left empty";
  EXPECT_TRUE(StartsWith(waits_[1][kMessageRow], "Picked up a herb: 1 of 3 carried."));
  EXPECT_TRUE(StartsWith(waits_[3][kMessageRow], "Picked up a herb: 3 of 3 carried."));
  EXPECT_TRUE(StartsWith(waits_[4][kMessageRow], "Hands full: a hero carries 3 herbs at most."));
  EXPECT_EQ(waits_[5][10].substr(18, 2), kHerb) << "the fourth stays";
  EXPECT_EQ(AttributeAtWait(5, 18, 10), kHerbAttribute);
  EXPECT_EQ(waits_[5][10].substr(12, 2), "  ") << "a herb picked up is gone";
  EXPECT_EQ(gAdventure.herbs, 3);
  RunRecord run;
  ASSERT_TRUE(ReadSave(run));
  EXPECT_EQ(run.herbs, 3);
  EXPECT_EQ(run.herbsTaken, 0b111u);
}

// A herb in battle: the fourth command, its count on the menu, the hit
// points it heals, and the foe's blow after; the won battle counts it.
TEST_F(AdventureTest, AHerbIsEatenInBattle) {
  enemies_["Pawn"] = "Pawn 1 " + kPawnSymbol + " 0 0 60 30 3 2 2 2 0";
  WriteWorld(Hero("100 30 5 5 4 5", 10, 10), "Herb 7 13 11\r\nPawn 7 17 11\r\n");
  // Onto the herb, onto the Pawn; a strike, a herb, then strikes until it
  // falls; then stop.
  std::vector<std::vector<int>> steps = {
      {kPrefix, kKeyRight}, {kPrefix, kKeyRight}, {kPrefix, kKeyRight}, {'1', kKeyEnter}, {'4'}};
  for (int i = 0; i < 8; ++i) steps.push_back({'1', kKeyEnter});
  TypeInSteps(steps);
  ASSERT_EQ(Run(), 0);
  ASSERT_GE(waits_.size(), 6u);
  EXPECT_EQ(waits_[4][kMenuFirstY + 3].substr(kMenuX + 2, 8), "Herb (1)")
      << "the menu counts the herb carried";
  const std::vector<std::string>& heard = console_.announcements;
  const auto eaten = std::find_if(heard.begin(), heard.end(), [](const std::string& line) {
    return StartsWith(line, "Hero eats a herb: ") && line != "Hero eats a herb: 0 HP back!";
  });
  ASSERT_NE(eaten, heard.end());
  EXPECT_TRUE(StartsWith(*(eaten + 1), "Hero  Lv 1  HP ")) << "the status row told";
  EXPECT_TRUE(StartsWith(*(eaten + 2), "Pawn uses")) << "the foe's turn follows";
  EXPECT_EQ(waits_[5][kMenuFirstY + 3].substr(kMenuX + 2, 8), "Herb (0)");
  EXPECT_EQ(gAdventure.herbs, 0);
  EXPECT_EQ(gAdventure.tally.herbsUsed, 1);
  EXPECT_EQ(gAdventure.tally.won, 1);
}

// ---- beaten foes --------------------------------------------------------------

// A beaten Pawn stays beaten when the hero leaves its area and comes back;
// in a run from a save of the first format it is back, as it was then.
TEST_F(AdventureTest, ABeatenFoeStaysBeatenUnlessTheRunIsOfTheFirstFormat) {
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "a first-format run" : "a new run");
    ResetGameState();
    SetSaveFolder((scratch_ / "state").string().c_str());
    std::filesystem::remove_all("state");
    shots_.clear();
    WriteWorld(Hero("30 10 5 5 4 5", 54, 10), "Pawn 7 57 11\r\n");
    if (old) {
      WriteFile(SaveFile(), "kingsgate-adventure-save 1\nworld " +
                                std::filesystem::current_path().string() +
                                "\nname Hero\nstats 30 10 5 5 4 5\nnext-level 20\nexp 0\nlevel 1\n"
                                "misc 0 0 0 0 0 0 0 0 0 0\narea 7\nplace 54 10\nqueen standing\n"
                                "king standing\ngate shut\n");
      std::filesystem::create_directories("state");
      std::filesystem::rename(SaveFile(), SaveFile());
      console_.PushKey(kKeyEnter);  // Continue
    }
    // Onto the Pawn and beat it; across into area 8 and back.
    console_.PushKeys({kPrefix, kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kPrefix,
                       kKeyRight, kPrefix, kKeyRight, kPrefix, kKeyLeft, kPrefix, kKeyLeft});
    console_.PushKeys({'x', 'x', 'x'});
    console_.onSleep = [](void* context, int ms) {
      AdventureTest::Record(context, ms);
      if (static_cast<AdventureTest*>(context)->console_.nowMs > 60'000) throw Runaway{};
    };
    int battles = 0;
    try {
      Run();
    } catch (const Runaway&) {
    }
    for (const Shot& shot : Pauses()) battles += StartsWith(LogLine(shot, 3), "Pawn appears!");
    EXPECT_EQ(battles, old ? 2 : 1);
    EXPECT_EQ(gAdventure.enemies[0].defeated, !old);
    EXPECT_EQ(gAdventure.settings.foesComeBack, old);
  }
}

// ---- the chase by turns -------------------------------------------------------

// By turns no enemy moves without the hero: a step of his, or a wait, is a
// step of every enemy out in the area, with no pause; a key that moves no
// one (a wall, the help) is none.
TEST_F(AdventureTest, ByTurnsTheEnemiesStepWithTheHero) {
  options_.chaseGiven = true;
  options_.chase = ChaseMode::Turns;
  areas_[7][9].replace(10, 2, "##");  // a wall above the hero
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 41 11\r\nPawn 7 41 3\r\n");
  console_.PushKeys({'.', kPrefix, kKeyUp, '?', 'x', '.', '.'});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(CountSleeps(kPursuitPassMs), 0) << "no chase in time";
  // Three turns: three steps left for the Pawn of the hero's row; the other
  // walks his way too.
  EXPECT_EQ(gAdventure.enemies[0].walker.x, 40 - 3 * 2);
  EXPECT_EQ(gAdventure.enemies[0].walker.y, 10);
  EXPECT_NE(gAdventure.enemies[1].walker.x, 40);
  EXPECT_TRUE(StartsWith(ScreenText(kHelpRow), "Arrows: walk  .: wait  m: messages"));
}

// ---- what the screen shows -----------------------------------------------------

// The figures in their colours over the terrain's plain white.
TEST_F(AdventureTest, FiguresHaveTheirColours) {
  enemies_["Knight"] = "Knight 2 \x8b\x52 0 0 30 8 5 4 3 4 0";
  areas_[7][2].replace(0, 2, "##");
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 31 11\r\nKnight 7 41 11\r\nHerb 7 21 5\r\n");
  TypeInSteps({});
  ASSERT_EQ(Run(), 0);
  ASSERT_FALSE(waits_.empty());
  EXPECT_EQ(AttributeAtWait(0, 10, 10), kHeroAttribute);
  EXPECT_EQ(AttributeAtWait(0, 30, 10), kFoeAttributes[kPawn]);
  EXPECT_EQ(AttributeAtWait(0, 40, 10), kFoeAttributes[kKnight]);
  EXPECT_EQ(AttributeAtWait(0, 20, 4), kHerbAttribute);
  EXPECT_EQ(AttributeAtWait(0, 0, 2), kAttributeWhite) << "the terrain's own";
  EXPECT_EQ(AttributeAtWait(0, 4, kStatusRow), kAttributeWhite);
  EXPECT_NE(kFoeAttributes[kPawn], kFoeAttributes[kKnight]);
}

// The message log shows the run's messages, a battle's lines among them,
// the newest at the bottom; Up shows older ones; any other key goes back.
TEST_F(AdventureTest, TheMessageLogShowsTheBattleAfterIt) {
  WriteWorld(Hero("30 10 5 5 4 5", 10, 10), "Pawn 7 15 11\r\n");
  std::vector<std::vector<std::string>> screens;
  console_.hookContext = &screens;
  console_.onSleep = nullptr;
  console_.onKeyWait = [](void* context) {
    auto* all = static_cast<std::vector<std::vector<std::string>>*>(context);
    all->emplace_back();
    for (int y = 0; y < kAdventureRows; ++y) all->back().push_back(ScreenText(y));
  };
  console_.PushKeys(
      {kPrefix, kKeyRight, kPrefix, kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, 'm'});
  ASSERT_EQ(Run(), 0);
  ASSERT_FALSE(screens.empty());
  const std::vector<std::string>& log = screens.back();
  EXPECT_NE(log[0].find("MESSAGES"), std::string::npos);
  std::string all;
  for (const std::string& row : log) all += row + "\n";
  size_t at = 0;
  for (const char* line : {"Defeat the Queen", "Pawn appears!", "Hero uses Sword Cut!",
                           "Pawn is defeated!", "Gained 44 experience!", "Saved."}) {
    at = all.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " in order\n" << all;
  }
  EXPECT_TRUE(StartsWith(log[kHelpRow], "Up, Down: scroll  any other key: back"));
}

TEST(MessageLogTest, KeepsTheLastFiftyAndScrolls) {
  ResetAdventureView();
  for (int i = 0; i < kRememberedMessages + 10; ++i) {
    RememberMessage(("message " + std::to_string(i)).c_str());
  }
  RememberMessage("");  // nothing to keep
  EXPECT_EQ(gAdventureView.rememberedCount, kRememberedMessages);
  EXPECT_STREQ(RememberedMessage(0), "message 10");
  EXPECT_STREQ(RememberedMessage(kRememberedMessages - 1), "message 59");
  ForgetMessages();
  EXPECT_EQ(gAdventureView.rememberedCount, 0);
}

// The number keys take the commands at once; the ability list opens on the
// strongest known in the first battle, then on the one last used.
TEST_F(AdventureTest, NumberKeysAndTheAbilityListsOpening) {
  enemies_["Pawn"] = "Pawn 1 " + kPawnSymbol + " 0 0 900 1 50 2 2 2 0";
  WriteWorld(Hero("300 10 50 5 4 5", 10, 10), "Pawn 7 15 11\r\n");
  WriteFile("Abilities/Flame.txt", "Flame 1 3 10");  // known from the start, and stronger
  // Onto the Pawn; 1 opens the list (on Flame), 1 takes Sword Cut; 1 opens
  // it again (on Sword Cut), Enter takes it; 3 takes defense-up at once.
  TypeInSteps({{kPrefix, kKeyRight, kPrefix, kKeyRight}, {'1'}, {'1'}, {'1'}, {kKeyEnter}, {'3'}});
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(waits_.size(), 7u);
  const auto list = [this](size_t wait) {
    return waits_[wait][kAbilityMenuFirstY].substr(kAbilityMenuX, 24) + "|" +
           waits_[wait][kAbilityMenuFirstY + 1].substr(kAbilityMenuX, 24);
  };
  EXPECT_EQ(list(2), "  Sword Cut             |> Flame                 ");
  EXPECT_EQ(list(4), "> Sword Cut             |  Flame                 ");
  const std::vector<std::string>& heard = console_.announcements;
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "Hero uses Sword Cut!"), 2);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "Hero's defense rose!"), 1);
}

}  // namespace
