// Battles of the adventure mode as the player sees them: the battle screen
// over the closed curtain, the command menu, the rows the battle rules'
// events become, and the game-over and ending screens that take its place.
#pragma once

#include <cstdint>

#include "adventure/adventure_state.h"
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

enum class BattleOutcome { Won, Escaped, Lost, InputEnded };

// Closes the curtain, draws the battle screen and fights turn by turn with
// the battle rules, the player choosing each command; shows what they signal.
// On a win the award, the level-ups and the healing are done and shown.
// Every status effect has ended when it returns; the curtain is still closed.
BattleOutcome RunBattle(Foe foe);

enum class Choice { Yes, No, Ended };
// The game-over screen over the battle screen: start again or not.
Choice AskStartAgain();
// The ending over the battle screen, left until a key is pressed; it says
// so when the last save failed.
void ShowEnding(const Foe& king, bool saved);
