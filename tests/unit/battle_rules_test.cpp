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
    const char* names[] = {"Began",    "HeroStruck", "FoeStruck",    "Raised",      "CannotRise",
                           "NoEscape", "Fled",       "TurnsCounted", "EffectEnded", "EffectsBack",
                           "FoeFell",  "HeroFell",   "Awarded",      "LevelRose",   "Healed"};
    std::string text = names[static_cast<int>(event.kind)];
    switch (event.kind) {
      case BattleEventKind::HeroStruck:
      case BattleEventKind::FoeStruck:
        text += " " + std::to_string(event.ability) + " " + std::to_string(event.amount);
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

}  // namespace
