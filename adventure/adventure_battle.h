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

// Pause after each line of the battle log, so it can be read.
constexpr int kBattlePauseMs = 500;

// The battle screen, in window positions.
constexpr int kFoeSymbolX = 29;
constexpr int kFoeSymbolY = 3;
constexpr int kFoeLineY = 5;
constexpr int kLogX = 8;
constexpr int kLogFirstY = 8;
constexpr int kMenuFirstY = 15;  // the four commands, one per row
constexpr int kMenuX = 10;       // the cursor; the command follows it
constexpr int kAbilityMenuFirstY = 14;
constexpr int kAbilityMenuX = 30;
constexpr int kEffectTurnsX = 4;  // the turns left, beside each effect's label

// Closes the curtain and draws the battle screen for a battle with `foe`,
// its menu on the first command.
void ShowBattleScreen(const Foe& foe);
// Shows what the battle rules signal, as rows of the battle screen.
extern const BattleListener kBattleScreenListener;

// The command the player takes from the battle menu, or `ended` when input
// ended first.
struct BattleAction {
  bool ended;
  BattleCommand command;
  int ability;
};
BattleAction ChooseAction();

// The game-over screen over the battle screen: start again or not.
Choice AskStartAgain();
// The ending over the battle screen, left until a key is pressed; it says
// so when the last save failed.
void ShowEnding(const Foe& king, bool saved);
