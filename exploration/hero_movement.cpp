// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Hero movement: the collision rules, the step rule and the key handler.
#include "exploration/hero_movement.h"

#include "characters/hero.h"
#include "console/console.h"
#include "exploration/area_transitions.h"
#include "world/world_grid.h"

namespace {

// The hero's edge positions; the right one and the columns it may stand on
// are in the header.
constexpr int kTopEdgeY = 0;
constexpr int kBottomEdgeY = kAreaHeight - 1;
constexpr int kLeftEdgeX = 0;

// Whether the cell at (dx, dy) from the hero is free.
bool Free(int dx, int dy) { return IsFreeAreaCell(gHero.x + dx, gHero.y + dy); }

MoveResult CheckVertical(int dy, bool atEdge) {
  if (!Free(0, dy) || !Free(1, dy)) return MoveResult::Blocked;
  return atEdge ? MoveResult::ChangeArea : MoveResult::Step;
}

MoveResult CheckLeft() {
  const int x = gHero.x;
  if (!Free(-1, 0)) return MoveResult::Blocked;
  if (!Free(-2, 0) || x == kLeftEdgeX + 1) return MoveResult::HalfStep;
  if (x == kLeftEdgeX) return MoveResult::ChangeArea;
  return MoveResult::Step;
}

MoveResult CheckRight() {
  const int x = gHero.x;
  if (!Free(2, 0)) return MoveResult::Blocked;
  if (!Free(3, 0) || x == kHeroRightEdgeX - 1) return MoveResult::HalfStep;
  if (x == kHeroRightEdgeX) return MoveResult::ChangeArea;
  return MoveResult::Step;
}

// A step that would take the hero's left half off the columns 0..58 does not
// happen: nothing else could draw or erase it there.
MoveResult KeepInWindow(MoveResult result, int dx) {
  const int x = gHero.x + dx;
  if (x < 0 || x > kLastHeroX) return MoveResult::Blocked;
  return result;
}

MoveResult CheckHorizontal(MoveResult result, int direction) {
  switch (result) {
    case MoveResult::Step:
      return KeepInWindow(result, 2 * direction);
    case MoveResult::HalfStep:
      return KeepInWindow(result, direction);
    default:
      return result;
  }
}

int HorizontalDistance(MoveResult result) { return result == MoveResult::Step ? 2 : 1; }

AreaExit ExitOf(int key) {
  switch (key) {
    case kKeyUp:
      return AreaExit::Above;
    case kKeyDown:
      return AreaExit::Below;
    case kKeyLeft:
      return AreaExit::Left;
    default:
      return AreaExit::Right;
  }
}

}  // namespace

MoveResult CheckHeroMove(int key) {
  switch (key) {
    case kKeyUp:
      return CheckVertical(-1, gHero.y == kTopEdgeY);
    case kKeyDown:
      return CheckVertical(1, gHero.y == kBottomEdgeY);
    case kKeyLeft:
      return CheckHorizontal(CheckLeft(), -1);
    case kKeyRight:
      return CheckHorizontal(CheckRight(), 1);
    default:
      return MoveResult::Step;
  }
}

HeroStep StepHero(int key) {
  HeroStep step{CheckHeroMove(key), AreaExit::None, gHero.x, gHero.y, gHero.x, gHero.y};
  if (step.result == MoveResult::Blocked) return step;
  if (step.result == MoveResult::ChangeArea) {
    step.exit = ExitOf(key);
    return step;
  }
  switch (key) {
    case kKeyUp:
      --gHero.y;
      break;
    case kKeyDown:
      ++gHero.y;
      break;
    case kKeyLeft:
      gHero.x = static_cast<uint16_t>(gHero.x - HorizontalDistance(step.result));
      break;
    case kKeyRight:
      gHero.x = static_cast<uint16_t>(gHero.x + HorizontalDistance(step.result));
      break;
    default:
      break;
  }
  step.toX = gHero.x;
  step.toY = gHero.y;
  return step;
}

void HandleKey(int key) {
  FetchConsoleHandle();
  const HeroStep step = StepHero(key);
  if (step.result == MoveResult::Blocked) return;

  MoveCursorTo(step.fromX, step.fromY);
  PutLine(kTwoColumnBlank);

  switch (step.exit) {
    case AreaExit::Above:
      return EnterAreaAbove();
    case AreaExit::Below:
      return EnterAreaBelow();
    case AreaExit::Left:
      return EnterAreaLeft();
    case AreaExit::Right:
      return EnterAreaRight();
    case AreaExit::None:
      break;
  }

  MoveCursorTo(gHero.x, gHero.y);
  PutLine(kHeroGlyph);
}
