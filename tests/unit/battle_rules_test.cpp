// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's battle rules without a screen: what each command changes,
// the events they signal and in which order, refused commands, the effects'
// countdown, and the award after a win.
#include "adventure/battle_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adventure/run_chance.h"
#include "battle/combat.h"
#include "battle/growth.h"
#include "battle/random.h"
#include "battle/status_effects.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/screen_buffer.h"
#include "frame/game_state.h"

namespace {

// The events heard, each as a short word with its numbers.
struct Recorder {
  std::vector<std::string> heard;
  static void Heard(void* context, const BattleEvent& event) {
    auto* self = static_cast<Recorder*>(context);
    const char* names[] = {"Began",       "HeroStruck",  "FoeStruck", "HerbEaten", "NoHerb",
                           "Raised",      "CannotRise",  "NoEscape",  "Fled",      "TurnsCounted",
                           "EffectEnded", "EffectsBack", "FoeFell",   "HeroFell",  "Awarded",
                           "LevelRose",   "Healed"};
    std::string text = names[static_cast<int>(event.kind)];
    switch (event.kind) {
      case BattleEventKind::HeroStruck:
      case BattleEventKind::FoeStruck:
        text += " " + std::to_string(event.ability) + " " + std::to_string(event.amount);
        if (event.marked) text += " marked";
        break;
      case BattleEventKind::HerbEaten:
        text += " " + std::to_string(event.amount) + " left " + std::to_string(event.turns);
        break;
      case BattleEventKind::Raised:
      case BattleEventKind::TurnsCounted:
      case BattleEventKind::EffectEnded:
        text += " row " + std::to_string(event.row) + " turns " + std::to_string(event.turns);
        break;
      case BattleEventKind::Began:
        text += event.boss ? " boss" : "";
        break;
      case BattleEventKind::LevelRose:
        text += " " + std::to_string(event.amount) + " learned " + std::to_string(event.learned);
        break;
      case BattleEventKind::CannotRise:
        text += " " + std::to_string(event.stat);
        break;
      case BattleEventKind::Fled:
      case BattleEventKind::EffectsBack:
      case BattleEventKind::Awarded:
      case BattleEventKind::Healed:
        text += " " + std::to_string(event.amount);
        break;
      default:
        break;
    }
    self->heard.push_back(text);
  }
};

class BattleRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    std::strcpy(gHero.name, "Hero");
    SetStats(gHero.stats, {30, 10, 5, 5, 4, 5});
    gHero.level = 1;
    gHero.nextLevelExp = 20;
    gHero.hp = 30;
    SetStats(gEnemyTemplates[kPawn].stats, {12, 6, 3, 2, 2, 2});
    gEnemyTemplates[kPawn].valueA = 1;
    SetStats(gEnemyTemplates[kQueen].stats, {500, 1, 100, 1, 100, 1});
    gEnemyTemplates[kQueen].valueA = 1;
    gAbilities[kSwordCut] = AbilityRecord{"SwordCut", 0, 2, 4};
    gAbilities[kFlame] = AbilityRecord{"Flame", 2, 2, 10};
    for (int i = kBigRevolveSword; i < kAbilityCount; ++i) {
      gAbilities[i] = AbilityRecord{"Later", 50, 4, 8};
    }
  }
  void TearDown() override { ResetGameState(); }

  static void SetStats(uint16_t (&stats)[kStatCount], std::initializer_list<int> values) {
    int i = 0;
    for (int v : values) stats[i++] = static_cast<uint16_t>(v);
  }

  Recorder recorder_;
  BattleListener listener_{Recorder::Heard, &recorder_};
  BattleState battle_{};
};

// The numbers of the adventure test's first battle: the hero strikes for 8,
// the Pawn for 7, the hero for 9 and the Pawn falls; 44 experience bring
// level 2, which teaches Flame, and heal him fully.
TEST_F(BattleRulesTest, AStrikeTheFoesStrikeAndTheWin) {
  uint16_t pawnHp = 12;
  BeginBattle(battle_, kPawn, pawnHp, &listener_);
  EXPECT_EQ(PlayTurn(battle_, BattleCommand::Ability, kSwordCut), TurnOutcome::GoesOn);
  EXPECT_EQ(pawnHp, 4);
  EXPECT_EQ(gHero.hp, 23);
  EXPECT_EQ(PlayTurn(battle_, BattleCommand::Ability, kSwordCut), TurnOutcome::Won);
  EXPECT_EQ(pawnHp, 0);
  EXPECT_EQ(battle_.turns, 2);
  AwardVictory(battle_);
  EXPECT_EQ(gHero.exp, 44u);
  EXPECT_EQ(gHero.level, 2);
  EXPECT_EQ(gHero.hp, static_cast<int16_t>(gHero.stats[kStatMaxHp]));
  const std::vector<std::string> expected = {
      "Began",   "HeroStruck 0 8", "FoeStruck 0 7",        "HeroStruck 0 9",
      "FoeFell", "Awarded 44",     "LevelRose 2 learned 2"};
  EXPECT_EQ(recorder_.heard, expected);
}

TEST_F(BattleRulesTest, RefusedCommandsTakeNoTurnAndDrawNothingRandom) {
  uint16_t queenHp = 500;
  BeginBattle(battle_, kQueen, queenHp, &listener_);
  for (int i = 0; i < kStatusSlotCount; ++i) {
    EXPECT_EQ(PlayTurn(battle_, BattleCommand::AttackUp), TurnOutcome::GoesOn);
  }
  const uint32_t state = gRandomState;
  const int16_t hp = gHero.hp;
  EXPECT_EQ(PlayTurn(battle_, BattleCommand::AttackUp), TurnOutcome::Refused);
  EXPECT_EQ(PlayTurn(battle_, BattleCommand::Flee), TurnOutcome::Refused);
  EXPECT_EQ(gRandomState, state);
  EXPECT_EQ(gHero.hp, hp);
  EXPECT_EQ(battle_.turns, kStatusSlotCount);
  ASSERT_GE(recorder_.heard.size(), 2u);
  EXPECT_EQ(recorder_.heard[0], "Began boss");
  EXPECT_EQ(recorder_.heard[recorder_.heard.size() - 2], "CannotRise 1");
  EXPECT_EQ(recorder_.heard.back(), "NoEscape");
}

// An attack-up counts down one turn a round beside its label row and ends
// after eleven, taking its bonus back; the rest end with the battle. The
// rules draw none of it.
TEST_F(BattleRulesTest, EffectsCountDownAndEndWithTheBattle) {
  SetStats(gHero.stats, {500, 10, 100, 5, 4, 5});
  gHero.hp = 500;
  SetStats(gEnemyTemplates[kPawn].stats, {9999, 1, 200, 2, 2, 2});
  uint16_t pawnHp = 9999;
  const ScreenBuffer before = EmulatedScreen();
  BeginBattle(battle_, kPawn, pawnHp, &listener_);
  ASSERT_EQ(PlayTurn(battle_, BattleCommand::AttackUp), TurnOutcome::GoesOn);
  ASSERT_EQ(PlayTurn(battle_, BattleCommand::DefenseUp), TurnOutcome::GoesOn);
  // The effect's own 5, and the adventure's share of the hero's own stat.
  EXPECT_EQ(gHero.stats[kStatAttack], 10 + 5 + 10 * kAttackUpShare / 100);
  EXPECT_EQ(gHero.stats[kStatDefense], 100 + 5 + 100 * kDefenseUpShare / 100);
  EXPECT_EQ(recorder_.heard[1], "Raised row 0 turns 11");
  EXPECT_EQ(recorder_.heard[3], "TurnsCounted row 0 turns 10");
  for (int round = 2; round < 11; ++round) {
    ASSERT_EQ(PlayTurn(battle_, BattleCommand::Ability, kSwordCut), TurnOutcome::GoesOn);
  }
  EXPECT_EQ(gHero.stats[kStatAttack], 10) << "the attack-up's eleven turns are over";
  const std::vector<std::string> tail(recorder_.heard.end() - 3, recorder_.heard.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"TurnsCounted row 1 turns 1",
                                            "EffectEnded row 0 turns -1", "EffectsBack 1"}));
  AbandonBattle(battle_);
  EXPECT_EQ(gHero.stats[kStatDefense], 100);
  EXPECT_EQ(recorder_.heard.back(), "EffectEnded row 1 turns -1");
  EXPECT_EQ(std::memcmp(&before.cells, &EmulatedScreen().cells, sizeof before.cells), 0)
      << "the labels are the listener's to draw";
}

// After a win the hero heals the adventure's share of his maximum, or the
// growth rules' 20 when that is more.
TEST_F(BattleRulesTest, TheHealAfterAWinIsAShareOfTheMaximum) {
  struct Case {
    int maximum;
    int hp;
    int healed;
  } cases[] = {{400, 10, 400 * kHealShareAfterBattle / 100}, {40, 10, 20}, {400, 390, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    gHero.stats[kStatMaxHp] = static_cast<uint16_t>(c.maximum);
    gHero.hp = static_cast<int16_t>(c.hp);
    gHero.nextLevelExp = 1000000;  // no level comes
    uint16_t pawnHp = 0;
    BeginBattle(battle_, kPawn, pawnHp, &listener_);
    AwardVictory(battle_);
    EXPECT_EQ(gHero.hp, c.hp + c.healed);
    EXPECT_EQ(recorder_.heard.back(), "Healed " + std::to_string(c.healed));
  }
}

TEST_F(BattleRulesTest, LosingEndsEveryEffect) {
  SetStats(gHero.stats, {5, 10, 1, 5, 4, 5});
  gHero.hp = 5;
  SetStats(gEnemyTemplates[kPawn].stats, {100, 30, 3, 2, 2, 2});
  uint16_t pawnHp = 100;
  BeginBattle(battle_, kPawn, pawnHp, nullptr);  // no one listens
  EXPECT_EQ(PlayTurn(battle_, BattleCommand::AttackUp), TurnOutcome::Lost);
  EXPECT_EQ(gHero.hp, 0);
  EXPECT_EQ(gHero.stats[kStatAttack], 10);
  EXPECT_EQ(gAttackUpSlots[0].turns, kStatusFreeTurns);
}

TEST_F(BattleRulesTest, FleeingDependsOnDefenseAgainstAttack) {
  SetStats(gHero.stats, {200, 1, 20, 5, 4, 5});
  uint16_t pawnHp = 12;
  BeginBattle(battle_, kPawn, pawnHp, &listener_);
  EXPECT_EQ(PlayTurn(battle_, BattleCommand::Flee), TurnOutcome::Escaped);
  EXPECT_EQ(recorder_.heard.back(), "Fled 1");
}

// Each kind fights with its nature's share of its file's stats, and the
// difficulty's share of its attack and hit points; nothing drops below 1
// where the file gives more.
TEST_F(BattleRulesTest, AFoeFightsWithItsNatureAndTheDifficulty) {
  EnemyRecord kind{};
  SetStats(kind.stats, {100, 20, 10, 2, 10, 2});
  for (int k = 0; k < kEnemyKindCount; ++k) {
    const FoeNature& nature = kFoeNatures[k];
    for (int d = 0; d < kDifficultyCount; ++d) {
      SCOPED_TRACE(std::string(kEnemyKindNames[k]) + " " + kDifficulties[d].name);
      const DifficultyNumbers& numbers = kDifficulties[d];
      const EnemyRecord foe = FoeInBattle(kind, k, static_cast<Difficulty>(d));
      EXPECT_EQ(foe.stats[kStatAttack], 20 * nature.attackShare * numbers.foeAttackShare / 10000);
      EXPECT_EQ(foe.stats[kStatDefense], 10 * nature.defenseShare / 100);
      EXPECT_EQ(foe.stats[kStatToughness], 10 * nature.toughShare / 100);
      EXPECT_EQ(foe.stats[kStatMaxHp], 100 * nature.hpShare * numbers.foeHpShare / 10000);
      EXPECT_EQ(FoeMaxHp(kind, k, static_cast<Difficulty>(d)), foe.stats[kStatMaxHp]);
      EXPECT_EQ(foe.stats[kStatSpareA], 2) << "the rest as the file has them";
    }
  }
  SetStats(kind.stats, {1, 1, 1, 0, 1, 0});
  const EnemyRecord weakest = FoeInBattle(kind, kKnight, Difficulty::Easy);
  EXPECT_EQ(weakest.stats[kStatDefense], 1) << "60% of 1 is still 1";
  EXPECT_EQ(weakest.stats[kStatSpareA], 0);
  EXPECT_GT(kDifficulties[2].foeAttackShare, kDifficulties[1].foeAttackShare);
  EXPECT_GT(kDifficulties[1].foeAttackShare, kDifficulties[0].foeAttackShare);
}

// The ability a foe is weak to strikes its share harder, and the event says
// so; the award after the win is the file's, whatever the nature.
TEST_F(BattleRulesTest, TheWeakSpotStrikesHarderAndTheAwardIsTheFiles) {
  SetStats(gEnemyTemplates[kBishop].stats, {900, 1, 6, 3, 3, 3});
  gEnemyTemplates[kBishop].valueA = 1;
  gHero.level = 5;  // Flame known
  const int weak = kFoeNatures[kBishop].weakTo;
  ASSERT_EQ(weak, kFlame);
  uint16_t hp = 900;
  BeginBattle(battle_, kBishop, hp, &listener_);
  const uint32_t state = gRandomState;
  bool weakSpot = false;
  const int plain = StrikeDamage(battle_, kSwordCut, weakSpot);
  EXPECT_FALSE(weakSpot);
  gRandomState = state;
  const int flame = StrikeDamage(battle_, kFlame, weakSpot);
  EXPECT_TRUE(weakSpot);
  gRandomState = state;
  const int unshared = static_cast<int16_t>(
      HeroDamage(gHero, FoeInBattle(gEnemyTemplates[kBishop], kBishop, Difficulty::Normal),
                 gAbilities[kFlame]));
  EXPECT_EQ(flame, unshared * kFoeNatures[kBishop].weakShare / 100);
  EXPECT_GT(flame, plain);
  gRandomState = state;
  ASSERT_EQ(PlayTurn(battle_, BattleCommand::Ability, kFlame), TurnOutcome::GoesOn);
  EXPECT_EQ(recorder_.heard[1], "HeroStruck 1 " + std::to_string(flame) + " marked");

  hp = 0;
  const uint32_t before = gRandomState;
  AwardVictory(battle_);
  gRandomState = before;
  EXPECT_EQ(gHero.exp, EnemyAward(0, gEnemyTemplates[kBishop]));
}

// A herb heals half the hero's most, up to the most, and the foe strikes
// after; with none the command is refused and nothing is drawn.
TEST_F(BattleRulesTest, AHerbHealsAndTakesATurn) {
  SetStats(gHero.stats, {100, 10, 5, 5, 4, 5});
  const struct {
    const char* name;
    int16_t herbs;
    int16_t hp;
    int16_t healed;
  } cases[] = {{"half the most", 2, 20, 50}, {"up to the most", 1, 80, 20}, {"none", 0, 20, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.heard.clear();
    gHero.hp = c.hp;
    int16_t herbs = c.herbs;
    uint16_t pawnHp = 12;
    const BattleSetup setup{Difficulty::Normal, nullptr, &herbs};
    BeginBattle(battle_, kPawn, pawnHp, &listener_, &setup);
    const uint32_t state = gRandomState;
    const TurnOutcome outcome = PlayTurn(battle_, BattleCommand::Herb);
    if (c.herbs == 0) {
      EXPECT_EQ(outcome, TurnOutcome::Refused);
      EXPECT_EQ(recorder_.heard.back(), "NoHerb");
      EXPECT_EQ(gRandomState, state);
      EXPECT_EQ(gHero.hp, c.hp);
      EXPECT_EQ(battle_.turns, 0);
      continue;
    }
    EXPECT_EQ(outcome, TurnOutcome::GoesOn);
    EXPECT_EQ(herbs, c.herbs - 1);
    EXPECT_EQ(battle_.herbsUsed, 1);
    ASSERT_GE(recorder_.heard.size(), 3u);
    EXPECT_EQ(recorder_.heard[1],
              "HerbEaten " + std::to_string(c.healed) + " left " + std::to_string(c.herbs - 1));
    EXPECT_EQ(recorder_.heard[2].rfind("FoeStruck", 0), 0u) << "the foe's turn follows";
  }
}

// A foe's choices come from the run's chance: a Knight chooses a heavy blow
// as often as its nature says, a blow its share harder; with no chance given
// it never does.
TEST_F(BattleRulesTest, AFoeChoosesHeavyBlowsByTheRunsChance) {
  SetStats(gHero.stats, {30000, 10, 5, 5, 4, 5});
  SetStats(gEnemyTemplates[kKnight].stats, {30000, 20, 5, 3, 4, 3});
  gEnemyTemplates[kKnight].valueA = 1;
  uint32_t chance = ChanceStart(7, kChanceChoices);
  int heavy = 0;
  for (int turn = 0; turn < 1000; ++turn) {
    gHero.hp = 30000;
    uint16_t hp = 30000;
    recorder_.heard.clear();
    const BattleSetup setup{Difficulty::Normal, &chance, nullptr};
    BeginBattle(battle_, kKnight, hp, &listener_, &setup);
    uint32_t guess = chance;
    const bool heavyDue = ChanceOf(guess, kFoeNatures[kKnight].heavyChance);
    const uint32_t state = gRandomState;
    const int blow = static_cast<int16_t>(
        EnemyDamage(gHero, FoeInBattle(gEnemyTemplates[kKnight], kKnight, Difficulty::Normal),
                    gAbilities[kSwordCut]));
    gRandomState = state;
    ASSERT_EQ(PlayTurn(battle_, BattleCommand::AttackUp), TurnOutcome::GoesOn);
    const int expected = heavyDue ? blow * kHeavyBlowShare / 100 : blow;
    ASSERT_EQ(recorder_.heard[2],
              "FoeStruck 0 " + std::to_string(expected) + (heavyDue ? " marked" : ""));
    heavy += heavyDue;
    AbandonBattle(battle_);
  }
  EXPECT_NEAR(heavy, 10 * kFoeNatures[kKnight].heavyChance, 50);
  uint16_t hp = 30000;
  recorder_.heard.clear();
  BeginBattle(battle_, kKnight, hp, &listener_);
  for (int turn = 0; turn < 50; ++turn) PlayTurn(battle_, BattleCommand::Ability, kSwordCut);
  for (const std::string& line : recorder_.heard) EXPECT_EQ(line.find("marked"), std::string::npos);
}

}  // namespace
