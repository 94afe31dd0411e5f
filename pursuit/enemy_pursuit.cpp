// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Enemy movement and pursuit: the step checks, the four steps and the chase.
#include "pursuit/enemy_pursuit.h"

#include <cstdint>
#include <cstdlib>

#include "characters/hero.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "exploration/hero_movement.h"
#include "world/world_grid.h"

namespace {

// The symbol is two columns wide, so a horizontal step moves it by two.
constexpr int kColumnsPerStep = 2;

// Whether the world cell at (dx, dy) from the enemy, in the hero's area, is free.
bool Free(const EnemyRecord& enemy, int dx, int dy) {
  return IsFreeAreaCell(enemy.x + dx, enemy.y + dy);
}

bool IsDirection(int key) {
  return key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight;
}

// Erase at the old place, move, draw at the new one. A position the console
// cannot reach gets no text, so nothing lands wherever the cursor happened to be.
int Step(EnemyRecord& enemy, int key) {
  FetchConsoleHandle();
  const uint16_t x = enemy.x;
  const uint16_t y = enemy.y;
  if (MoveEnemy(enemy, key) == 0) return 0;
  if (MoveCursorTo(x, y)) PutLine(kTwoColumnBlank);
  if (MoveCursorTo(enemy.x, enemy.y)) PutLine(enemy.symbol);
  return 1;
}

// The direction code toward the hero for a signed distance; 0 for none.
int KeyTowardX(int dx) { return dx > 0 ? kKeyLeft : dx < 0 ? kKeyRight : 0; }
int KeyTowardY(int dy) { return dy > 0 ? kKeyUp : dy < 0 ? kKeyDown : 0; }

// Serves the keyboard exactly as the key loop does, one code per pass at most,
// so the hero keeps moving while the enemy waits.
void PursuitWait() {
  for (int pass = 0; pass < kPursuitWaitPasses; ++pass) {
    if (KeyWaiting()) HandleKey(ReadKey());
    SleepMilliseconds(kPursuitPassMs);
  }
}

}  // namespace

int CheckEnemyMove(int key, const EnemyRecord& enemy) {
  switch (key) {
    case kKeyUp:
      // Row 0 is the top of the window: a step above it would wrap y.
      if (enemy.y == 0) return 0;
      return Free(enemy, 0, -1) && Free(enemy, 1, -1);
    case kKeyDown:
      if (enemy.y >= kEnemyLastY) return 0;
      return Free(enemy, 0, 1) && Free(enemy, 1, 1);
    case kKeyLeft:
      if (enemy.x < kColumnsPerStep) return 0;
      return Free(enemy, -1, 0) && Free(enemy, -2, 0);
    case kKeyRight:
      // Also refuses x = 60 itself, and keeps an enemy on an odd column from
      // walking on past the window.
      if (enemy.x + kColumnsPerStep > kEnemyLastX) return 0;
      return Free(enemy, 2, 0) && Free(enemy, 3, 0);
    default:
      return 1;
  }
}

int MoveEnemy(EnemyRecord& enemy, int key) {
  if (!IsDirection(key) || CheckEnemyMove(key, enemy) == 0) return 0;
  const int dx = key == kKeyLeft ? -kColumnsPerStep : key == kKeyRight ? kColumnsPerStep : 0;
  const int dy = key == kKeyUp ? -1 : key == kKeyDown ? 1 : 0;
  enemy.x = static_cast<uint16_t>(enemy.x + dx);
  enemy.y = static_cast<uint16_t>(enemy.y + dy);
  return 1;
}

int StepEnemyUp(EnemyRecord& enemy) { return Step(enemy, kKeyUp); }
int StepEnemyDown(EnemyRecord& enemy) { return Step(enemy, kKeyDown); }
int StepEnemyLeft(EnemyRecord& enemy) { return Step(enemy, kKeyLeft); }
int StepEnemyRight(EnemyRecord& enemy) { return Step(enemy, kKeyRight); }

PursuitPlan PlanPursuit(const EnemyRecord& enemy) {
  // Taken once: the hero may move during the waits, the chase aims at where it stood.
  const int dx = static_cast<int16_t>(enemy.x - gHero.x);
  const int dy = static_cast<int16_t>(enemy.y - gHero.y);
  PursuitPlan plan{};
  if (dx != 0) plan.phases[plan.count++] = {KeyTowardX(dx), KeyTowardY(dy)};
  // The vertical step comes only when the hero is at least as far away in
  // rows as in whole two-column steps.
  const int wholeSteps = std::abs(dx) / kColumnsPerStep;
  const bool chaseVertically = dx == 0 || (wholeSteps >= 1 && std::abs(dy) >= wholeSteps);
  if (dy != 0 && chaseVertically) plan.phases[plan.count++] = {KeyTowardY(dy), KeyTowardX(dx)};
  return plan;
}

void PursueHero(EnemyRecord& enemy) {
  const PursuitPlan plan = PlanPursuit(enemy);
  for (int i = 0; i < plan.count; ++i) {
    const PursuitPhase& phase = plan.phases[i];
    PursuitWait();
    // The answer of the second try is not used.
    if (Step(enemy, phase.key) == 0 && phase.fallbackKey != 0) Step(enemy, phase.fallbackKey);
  }
}
