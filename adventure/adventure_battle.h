// Battles of the adventure mode: the battle screen over the closed curtain,
// the turns, the award and growth, and the game-over and ending screens that
// take its place.
#pragma once

#include <cstdint>

#include "adventure/adventure_state.h"

// Pause after each line of the battle log, so it can be read.
constexpr int kBattlePauseMs = 500;
// Levels end here; the next-level threshold stops growing past it anyway.
constexpr uint16_t kMaxLevel = 99;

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

enum class BattleOutcome { Won, Escaped, Lost, InputEnded };

// Closes the curtain, draws the battle screen and fights turn by turn: the
// hero's command, then the foe's strike, then the effects' turns count down.
// On a win the award, the level-ups and the healing are done and shown.
// Every status effect has ended when it returns; the curtain is still closed.
BattleOutcome RunBattle(Foe foe);

// Whether the hero knows the ability: the first always, the others from the
// level their valueA names.
bool KnowsAbility(int index);

// Raises the hero's hit points to the full with Heal.
void HealFully();

enum class Choice { Yes, No, Ended };
// The game-over screen over the battle screen: start again or not.
Choice AskStartAgain();
// The ending over the battle screen, left until a key is pressed; it says
// so when the last save failed.
void ShowEnding(const Foe& king, bool saved);
