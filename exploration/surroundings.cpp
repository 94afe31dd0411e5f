// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The ways from the hero, walked with the movement rules on a copy of his place.
#include "exploration/surroundings.h"

#include "characters/hero.h"
#include "console/key_codes.h"
#include "exploration/hero_movement.h"
#include "world/world_grid.h"

namespace {

constexpr int kKeys[kDirectionCount] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};
// Neighbours in the three-by-three layout, in Direction order.
constexpr int kAreaSteps[kDirectionCount] = {-kAreasPerBand, kAreasPerBand, -1, 1};
// No way within one area is longer than its width.
constexpr int kLongestWay = kAreaWidth;

}  // namespace

Way WayFromHero(Direction direction) {
  const int d = static_cast<int>(direction);
  const uint16_t x = gHero.x;
  const uint16_t y = gHero.y;
  Way way{0, false, static_cast<int16_t>(gHero.area)};
  for (; way.steps < kLongestWay; ++way.steps) {
    const MoveResult result = CheckHeroMove(kKeys[d]);
    if (result == MoveResult::Blocked) break;
    if (result == MoveResult::ChangeArea) {
      way.leadsOut = true;
      way.area = static_cast<int16_t>(gHero.area + kAreaSteps[d]);
      break;
    }
    const int distance = result == MoveResult::Step ? 2 : 1;
    switch (direction) {
      case Direction::Up:
        --gHero.y;
        break;
      case Direction::Down:
        ++gHero.y;
        break;
      case Direction::Left:
        gHero.x = static_cast<uint16_t>(gHero.x - distance);
        break;
      case Direction::Right:
        gHero.x = static_cast<uint16_t>(gHero.x + distance);
        break;
    }
  }
  gHero.x = x;
  gHero.y = y;
  return way;
}
