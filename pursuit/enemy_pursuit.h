// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// An enemy's steps against the world grid of the hero's current area, and its
// pursuit of the hero while the keyboard keeps being served.
#pragma once

#include "characters/enemies.h"

// The furthest the enemy may stand: its symbol's left half never leaves
// columns 0..60 (60 is just beside the area window, where the last whole
// two-column step from the window's even columns lands) nor rows 0..19.
constexpr int kEnemyLastX = 60;
constexpr int kEnemyLastY = 19;

// Pursuit pacing: before each attempted step the keyboard is polled this many
// times, with a pause after each poll.
constexpr int kPursuitWaitPasses = 13;
constexpr int kPursuitPassMs = 10;

// 1 when the enemy may step in the key's direction, 0 when it may not; codes
// that are no direction are always allowed. Reads the grid only.
int CheckEnemyMove(int key, const EnemyRecord& enemy);

// One step in a direction, erasing the symbol and drawing it again; 1 when the
// enemy moved, 0 when the step was refused (nothing drawn then).
int StepEnemyUp(EnemyRecord& enemy);
int StepEnemyDown(EnemyRecord& enemy);
int StepEnemyLeft(EnemyRecord& enemy);
int StepEnemyRight(EnemyRecord& enemy);

// Up to two steps toward where the hero stood at the call, each after a wait
// during which key codes reach HandleKey as in the key loop.
void PursueHero(EnemyRecord& enemy);

// The pursuit's rule, for a mode that chases with waits and drawing of its
// own: the phases PursueHero takes, planned from where the enemy and the hero
// stand at the call, each with the direction code it tries first and the one
// it tries when that step is refused (0: none).
struct PursuitPhase {
  int key;
  int fallbackKey;
};
struct PursuitPlan {
  PursuitPhase phases[2];
  int count;
};
PursuitPlan PlanPursuit(const EnemyRecord& enemy);
// The step rule alone: moves the enemy one step in a direction code's
// direction when CheckEnemyMove allows it, drawing nothing; 1 when it moved,
// 0 when refused or for a code that is no direction.
int MoveEnemy(EnemyRecord& enemy, int key);
