// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure played from the title to the ending on the shipped world by
// a player of the test's own, on the emulated console: on each difficulty,
// with the chase in time and by turns. The player reads the screen's help row
// to tell where the game is, walks the hero to the nearest foe or herb of
// his way (then the Queen, then the foes the open gate lets him reach, then
// the King), fights with a plan (the effects against the bosses and Rooks, a
// herb when hurt, the ability that harms the foe most), flees a lesser foe
// that hurts him too much and leaves it for two levels, and tries again after
// a defeat.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adventure/adventure.h"
#include "adventure/adventure_rules.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_state.h"
#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "adventure/battle_rules.h"
#include "adventure/hero_ways.h"
#include "battle/status_effects.h"
#include "characters/abilities.h"
#include "characters/hero.h"
#include "console/key_codes.h"
#include "frame/game_state.h"
#include "pursuit/enemy_pursuit.h"
#include "support/test_support.h"
#include "world/boss_markers.h"
#include "world/world_grid.h"

namespace {

using test::ScreenText;

// Past this many keys a run is taken as lost: the player never got there.
constexpr int kMostKeys = 40000;

struct Stuck {
  std::string why;
};

// Whether the row shows the text and nothing else.
bool Says(int row, const char* text) {
  std::string shown = ScreenText(row);
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown == text;
}

bool AnyRunning(const StatusSlot (&slots)[kStatusSlotCount]) {
  for (const StatusSlot& slot : slots) {
    if (slot.turns != kStatusFreeTurns) return true;
  }
  return false;
}

class Player {
 public:
  explicit Player(ScriptedConsole& console) : console_(console) {}

  // At a wait for a key, or in a chase's pause while walking: the next key.
  void Play(bool inAPause) {
    if (console_.PendingKeys() > 0) return;
    const AdventureTexts& t = Texts();
    const bool walking = Says(kHelpRow, t.walkHelp) || Says(kHelpRow, t.walkHelpTurns);
    if (inAPause && !walking) return;
    if (++keys_ > kMostKeys) throw Stuck{"no ending after " + std::to_string(kMostKeys) + " keys"};

    if (Says(kMessageRow, t.pressAKey)) {
      sawEnding = true;
      console_.PushKey(' ');
    } else if (walking) {
      Walk();
    } else if (Says(kHelpRow, t.menuHelp)) {
      Fight();
    } else if (Says(kHelpRow, t.abilityHelp)) {
      ChooseAbility();
    } else if (Says(kHelpRow, t.choiceHelp)) {
      ++defeats;
      if (gAdventureView.foe.placed >= 0) fledAt_[gAdventureView.foe.placed] = gHero.level;
      console_.PushKey('y');
    } else if (Says(kHelpRow, t.yesNoHelp)) {
      console_.PushKey('n');
    } else {
      console_.PushKey('x');  // the help, the log, the pause
    }
  }

  bool sawEnding = false;
  int defeats = 0;

 private:
  void Push(int key) {
    console_.PushKey(kKeyPrefixExtended);
    console_.PushKey(key);
  }

  // The nearest of the way's figures: the unbeaten foes (those fled from
  // left for two levels, unless no other is left) and the herbs he has room
  // for that he can reach as the gate stands, else the boss to beat.
  void Walk() {
    const HeroWays ways = WaysFromHero();
    for (bool late : {false, true}) {
      seekingFled_ = late;
      if (WalkTo(ways, late)) return;
    }
    // Standing on what he walks to (a foe resting where he got away): a
    // step aside and back.
    console_.PushKey('.');
    Push(kKeyUp);
  }

  bool WalkTo(const HeroWays& ways, bool postponedToo) {
    // The foes in the order of their ways from the start (from the Queen once
    // she has fallen), as the battle simulation's hero meets them.
    const AdventureState& a = gAdventure;
    const bool open = a.bossFallen[0];
    if (fromStart_.empty() || open != fromQueen_) {
      fromQueen_ = open;
      fromStart_ = WalkFrom({HeroSpot{gHero.area, gHero.x, gHero.y}});
    }
    int bestRank = kUnwalked;
    int key = 0;
    const auto consider = [&](int area, int x, int y, int rank) {
      if (rank < 0 || (bestRank != kUnwalked && rank >= bestRank)) return;
      if (StepsToMeet(ways.steps, area, x, y) <= 0) return;
      const int first = KeyToMeet(ways, area, x, y);
      if (first == 0) return;
      bestRank = rank;
      key = first;
    };
    // A herb near the hero first, while he has room for it.
    for (int i = 0; i < a.herbPlaceCount && a.herbs < kMostHerbsCarried; ++i) {
      const HerbPlace& herb = a.herbPlaces[i];
      const int steps = StepsToMeet(ways.steps, herb.area, herb.x, herb.y);
      if (herb.lies && !herb.taken && steps > 0 && steps <= kNearHerb) {
        consider(herb.area, herb.x, herb.y, steps);
      }
    }
    if (key != 0) {
      Push(key);
      return true;
    }
    for (int i = 0; i < a.enemyCount; ++i) {
      const PlacedEnemy& enemy = a.enemies[i];
      if (enemy.defeated || (!postponedToo && fledAt_[i] + 2 > gHero.level)) continue;
      const bool out = IsOut(enemy);
      consider(enemy.area, out ? enemy.walker.x : enemy.homeX, out ? enemy.walker.y : enemy.homeY,
               StepsToMeet(fromStart_, enemy.area, enemy.homeX, enemy.homeY));
    }
    if (key == 0 && postponedToo) {
      const Placement& boss = a.bossFallen[0] ? gKingPlacement : gQueenPlacement;
      consider(boss.area, boss.x - 1, boss.y - 1, 0);
    }
    if (key == 0) return false;
    Push(key);
    return true;
  }

  // The bosses and the Rooks with defense-up and attack-up, and a herb below
  // two fifths of the hero's most (kept for them); else the ability that
  // harms most.
  void Fight() {
    const int kind = gAdventureView.foe.kind;
    const bool long_ = kind == kRook || IsBossKind(kind);
    // A foe fled from or lost to is left for two levels: met before then,
    // fled from at once, unless sought out once nothing else is left, when
    // it is fought to the end (a defeat at least puts the hero back at his
    // last save with his hit points full).
    // Hurt: below half his most, with the foe the less worn of the two.
    const int placed = gAdventureView.foe.placed;
    const double foeLeft =
        placed >= 0 ? static_cast<double>(FoeHp(gAdventureView.foe)) / PlacedFoeMaxHp(kind) : 1.0;
    const double heroLeft = static_cast<double>(gHero.hp) / gHero.stats[kStatMaxHp];
    const bool hurt = heroLeft < 0.5 && foeLeft > heroLeft;
    const bool left = placed >= 0 && fledAt_[placed] + 2 > gHero.level;
    const bool flee = left ? !seekingFled_ : hurt && (!long_ || gAdventure.herbs == 0);
    if (flee && !IsBossKind(kind)) {
      fledAt_[placed] = gHero.level;
      console_.PushKey('5');
    } else if (long_ && gAdventure.herbs > 0 && gHero.hp * 5 < gHero.stats[kStatMaxHp] * 2) {
      console_.PushKey('4');
    } else if (long_ && !AnyRunning(gDefenseUpSlots)) {
      console_.PushKey('3');
    } else if (long_ && !AnyRunning(gAttackUpSlots)) {
      console_.PushKey('2');
    } else {
      console_.PushKey('1');
    }
  }

  void ChooseAbility() {
    const int wanted = MostHarmfulAbility(gAdventureView.foe.kind);
    int number = 0;
    for (int i = 0; i <= wanted; ++i) number += KnowsAbility(i) ? 1 : 0;
    console_.PushKey('0' + number);
  }

  static constexpr int kNearHerb = 12;  // steps

  ScriptedConsole& console_;
  std::vector<int> fromStart_;  // the steps from the start, or from the Queen once she fell
  bool fromQueen_ = false;
  int keys_ = 0;
  bool seekingFled_ = false;  // the foe walked to is one fled from
  // By placed foe: the level the hero last fled from it at.
  int fledAt_[kMaxPlacedEnemies] = {-9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9,
                                    -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9};
};

struct RunCase {
  const char* name;
  Difficulty difficulty;
  ChaseMode chase;
};

class AdventureRunTest : public test::GameTest {
 protected:
  void SetUp() override {
    test::GameTest::SetUp();
    std::filesystem::copy(KINGSGATE_SHIPPED_WORLD_DIR, "world",
                          std::filesystem::copy_options::recursive);
    std::filesystem::current_path("world");
  }

  // Plays a new game of the seed on the difficulty the title is set to, with
  // the chase the command line names; answers the exit status.
  int Play(uint32_t seed, Difficulty difficulty, ChaseMode chase) {
    Player player(console_);
    player_ = &player;
    // The title: the difficulty one step either way from normal, then back
    // up to the new game.
    console_.PushKeys({kKeyPrefixExtended, kKeyDown});
    if (difficulty != Difficulty::Normal) {
      console_.PushKeys(
          {kKeyPrefixExtended, difficulty == Difficulty::Easy ? kKeyLeft : kKeyRight});
    }
    console_.PushKeys({kKeyPrefixExtended, kKeyUp, kKeyEnter});
    console_.hookContext = this;
    console_.onKeyWait = [](void* context) {
      static_cast<AdventureRunTest*>(context)->Turn(false);
    };
    console_.onSleep = [](void* context, int ms) {
      if (ms == kPursuitPassMs) static_cast<AdventureRunTest*>(context)->Turn(true);
    };
    AdventureOptions options;
    options.seedGiven = true;
    options.seed = seed;
    options.chaseGiven = true;
    options.chase = chase;
    int status = -1;
    try {
      status = RunAdventure(options);
    } catch (const GameExitRequest& exit) {
      status = exit.status;
    }
    sawEnding_ = player.sawEnding;
    defeats_ = player.defeats;
    player_ = nullptr;
    return status;
  }

  void Turn(bool inAPause) { player_->Play(inAPause); }

  Player* player_ = nullptr;
  bool sawEnding_ = false;
  int defeats_ = 0;
};

class AdventureRunCaseTest : public AdventureRunTest,
                             public ::testing::WithParamInterface<RunCase> {};

TEST_P(AdventureRunCaseTest, ThePlayerReachesTheEnding) {
  const RunCase& c = GetParam();
  int status = -1;
  try {
    status = Play(7, c.difficulty, c.chase);
  } catch (const Stuck& stuck) {
    std::string messages;
    for (int i = 0; i < gAdventureView.rememberedCount; ++i) {
      messages += std::string(RememberedMessage(i)) + "\n";
    }
    FAIL() << stuck.why << " in area " << gHero.area << " at " << gHero.x << "," << gHero.y
           << ", Lv " << gHero.level << "; the last messages:\n"
           << messages;
  }
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(sawEnding_);
  SavePlace place;
  FindSavePlace(place);
  RunRecord run;
  SaveRefusal refusal;
  ASSERT_EQ(LoadRun(place, run, refusal), SaveLoad::Loaded) << refusal.detail;
  EXPECT_TRUE(run.kingFallen);
  EXPECT_TRUE(run.queenFallen);
  EXPECT_EQ(run.settings.difficulty, c.difficulty);
  EXPECT_EQ(run.settings.chase, c.chase);
  EXPECT_EQ(run.settings.seed, 7u);
  EXPECT_EQ(run.tally.defeats, defeats_);
  // Every foe on the way beaten: the whole experience of the run.
  EXPECT_EQ(run.beaten, (1u << gAdventure.enemyCount) - 1);
  EXPECT_EQ(run.tally.won, gAdventure.enemyCount + 2);
  EXPECT_GE(run.hero.level, 12);
}

// The same seed plays the same run to the same save, kinds, herbs and
// choices alike; another seed puts other kinds or herbs in their places.
TEST_F(AdventureRunTest, TheSameSeedReplaysTheRunAndAnotherDiffers) {
  struct Played {
    std::string save;
    std::vector<int> kinds;
    std::vector<bool> herbs;
  };
  // Each run as in a program started afresh: the rules' random source at its
  // start too.
  const auto play = [this](uint32_t seed) {
    ResetGameState();
    SetSaveFolder((scratch_ / "state").string().c_str());
    SavePlace place;
    FindSavePlace(place);
    std::filesystem::remove(place.file);
    EXPECT_EQ(Play(seed, Difficulty::Normal, ChaseMode::Turns), 0);
    Played played{ReadFile(place.file), {}, {}};
    for (int i = 0; i < gAdventure.enemyCount; ++i)
      played.kinds.push_back(gAdventure.enemies[i].kind);
    for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
      played.herbs.push_back(gAdventure.herbPlaces[i].lies);
    }
    return played;
  };
  const Played first = play(3);
  const Played again = play(3);
  const Played other = play(4);
  ASSERT_FALSE(first.save.empty());
  EXPECT_EQ(again.save, first.save) << "the same run, to the byte";
  EXPECT_EQ(again.kinds, first.kinds);
  EXPECT_TRUE(other.kinds != first.kinds || other.herbs != first.herbs);
  EXPECT_NE(other.save, first.save);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdventureRunCaseTest,
    ::testing::Values(RunCase{"EasyInTime", Difficulty::Easy, ChaseMode::Time},
                      RunCase{"NormalInTime", Difficulty::Normal, ChaseMode::Time},
                      RunCase{"HardInTime", Difficulty::Hard, ChaseMode::Time},
                      RunCase{"EasyByTurns", Difficulty::Easy, ChaseMode::Turns},
                      RunCase{"NormalByTurns", Difficulty::Normal, ChaseMode::Turns},
                      RunCase{"HardByTurns", Difficulty::Hard, ChaseMode::Turns}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
