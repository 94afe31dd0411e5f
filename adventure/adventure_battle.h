// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Battles of the adventure mode as the player sees them: the battle screen
// over the closed curtain, the command menu, the rows the battle rules'
// events become, and the game-over and ending screens that take its place.
// The battle itself is the rules' (battle_rules.h), played by the mode's turn.
#pragma once

#include <cstdint>

#include "adventure/adventure_state.h"
#include "adventure/adventure_view.h"
#include "adventure/battle_rules.h"
#include "adventure/best_runs.h"

// Pause after each line of the battle log, so it can be read.
constexpr int kBattlePauseMs = 500;

// The battle screen, in window positions.
constexpr int kFoeSymbolX = 29;
constexpr int kFoeSymbolY = 3;
constexpr int kFoeLineY = 5;
constexpr int kLogX = 8;
constexpr int kLogFirstY = 8;
// The hero's effects, below the log: label row i's effect at kEffectsX +
// i * kEffectColumns, its label and the turns left beside it.
constexpr int kEffectsY = 12;
constexpr int kEffectsX = kLogX;
constexpr int kEffectColumns = 8;
constexpr int kMenuFirstY = 14;  // the five commands, one per row
constexpr int kMenuX = 10;       // the cursor; the command follows it
constexpr int kAbilityMenuFirstY = 14;
constexpr int kAbilityMenuX = 30;

// Closes the curtain and draws the battle screen for a battle with `foe`,
// its menu on the first command.
void ShowBattleScreen(const Foe& foe);
// Shows what the battle rules signal, as rows of the battle screen.
extern const BattleListener kBattleScreenListener;

// The command the player takes from the battle menu, with the Up and Down
// arrows and Enter or with the number keys 1 to 5, or `ended` when input
// ended first. The ability list opens on the ability last used, or the
// strongest known before the first.
struct BattleAction {
  bool ended;
  BattleCommand command;
  int ability;
};
BattleAction ChooseAction();

// The game-over screen over the battle screen: start again or not.
Choice AskStartAgain();
// The ending over the battle screen with the run's summary and the records
// it set, left until a key is pressed; it says so when the last save failed.
void ShowEnding(const Foe& king, const RunRecord& run, NewBests bests, bool saved);

// The summary of a run as lines of text (its time, battles, herbs and
// defeats, its difficulty, seed and chase): the ending's, and the title's
// for a run that has ended.
constexpr int kSummaryLines = 4;
void FormSummary(const RunRecord& run, TextLine (&lines)[kSummaryLines]);
// Time played as the summary shows it: minutes and seconds, hours when
// there are any.
NumberText TimeText(uint32_t seconds);
