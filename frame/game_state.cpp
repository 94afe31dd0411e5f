// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Resets every subsystem's global state.
#include "frame/game_state.h"

#include "adventure/adventure_save.h"
#include "adventure/adventure_state.h"
#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "battle/random.h"
#include "battle/status_effects.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "world/boss_markers.h"
#include "world/world_grid.h"

// Runs the subsystems' own resets one after another and holds no state itself; a global that none
// of these calls covers keeps its value from one test to the next. The last two calls set English
// and a null save folder.
void ResetGameState() {
  ResetConsoleState();
  ResetWorld();
  ResetHero();
  ResetEnemies();
  ResetAbilities();
  ResetRandom();
  ResetStatusEffects();
  ResetGate();
  ResetAdventure();
  ResetAdventureView();
  SetAdventureLanguage(Language::English);
  SetSaveFolder(nullptr);
}
