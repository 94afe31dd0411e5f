// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The hero's ways: breadth first over his places.
#include "adventure/hero_ways.h"

#include <cstdint>

#include "adventure/adventure_rules.h"
#include "characters/hero.h"
#include "console/key_codes.h"
#include "exploration/hero_movement.h"
#include "world/world_grid.h"

namespace {

// A queue-driven search spreads from one or more seed places, and each place it takes out is tried
// in four directions by putting the shared gHero there and asking StepHero. The results are flat
// vectors indexed by HeroSpotIndex, which the meeting queries then read without searching again.
// Because gHero serves as the probe, it holds passing values during a search and is put back at
// the end.
constexpr int kDirections[] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};
// Areas count from 1, so the extra area's worth of entries lets the area number index directly.
constexpr size_t kSpots = (kAreaCount + 1) * kAreaWidth * kAreaHeight;

bool InWorld(int area, int x, int y) {
  return area >= 1 && area <= kAreaCount && x >= 0 && x <= kLastHeroX && y >= 0 && y < kAreaHeight;
}

// Where a key takes the hero from a place: within the area by the step
// rule, or across an edge to the entry edge of the area beyond.
HeroSpot StepFrom(const HeroSpot& from, int key) {
  gHero.area = static_cast<uint16_t>(from.area);
  gHero.x = static_cast<uint16_t>(from.x);
  gHero.y = static_cast<uint16_t>(from.y);
  const HeroStep step = StepHero(key);
  switch (step.exit) {
    case AreaExit::Right:
      return HeroSpot{from.area + 1, 0, from.y};
    case AreaExit::Left:
      return HeroSpot{from.area - 1, kHeroRightEdgeX, from.y};
    case AreaExit::Below:
      return HeroSpot{from.area + kAreasPerBand, from.x, 0};
    case AreaExit::Above:
      return HeroSpot{from.area - kAreasPerBand, from.x, kAreaHeight - 1};
    case AreaExit::None:
      break;
  }
  return HeroSpot{from.area, step.toX, step.toY};
}

// Breadth first from the seeds: the steps to each place and, where `first`
// is given, the key of the way's first step from its seed.
std::vector<int> Walk(const std::vector<HeroSpot>& seeds, std::vector<int>* first) {
  const HeroRecord kept = gHero;
  std::vector<int> steps(kSpots, kUnwalked);
  if (first != nullptr) first->assign(kSpots, 0);
  std::vector<HeroSpot> queue;
  for (const HeroSpot& seed : seeds) {
    if (!InWorld(seed.area, seed.x, seed.y)) continue;
    int& mark = steps[HeroSpotIndex(seed.area, seed.x, seed.y)];
    if (mark != kUnwalked) continue;
    mark = 0;
    queue.push_back(seed);
  }
  // Places leave the queue in order of distance, so the first mark a place gets is its least. The
  // entry is copied because push_back may move the queue's storage.
  for (size_t next = 0; next < queue.size(); ++next) {
    const HeroSpot from = queue[next];
    const size_t at = HeroSpotIndex(from.area, from.x, from.y);
    for (int key : kDirections) {
      const HeroSpot to = StepFrom(from, key);
      if (!InWorld(to.area, to.x, to.y)) continue;
      const size_t index = HeroSpotIndex(to.area, to.x, to.y);
      if (steps[index] != kUnwalked) continue;
      steps[index] = steps[at] + 1;
      // A place at 0 steps is a seed, so the key just tried starts the way; later places inherit
      // it.
      if (first != nullptr) (*first)[index] = steps[at] == 0 ? key : (*first)[at];
      queue.push_back(to);
    }
  }
  gHero = kept;
  return steps;
}

}  // namespace

// Checks no range: callers test InWorld first.
size_t HeroSpotIndex(int area, int x, int y) {
  return (static_cast<size_t>(area) * kAreaWidth + static_cast<size_t>(x)) * kAreaHeight +
         static_cast<size_t>(y);
}

std::vector<int> WalkFrom(const std::vector<HeroSpot>& seeds) { return Walk(seeds, nullptr); }

int StepsToMeet(const std::vector<int>& steps, int area, int x, int y) {
  int least = kUnwalked;
  for (int hx = x - 1; hx <= x + 1; ++hx) {
    if (!InWorld(area, hx, y) || !Overlaps(hx, y, x, y)) continue;
    const int n = steps[HeroSpotIndex(area, hx, y)];
    // Unwalked is -1 and would win a plain minimum: 7, -1 and 5 must give 5.
    if (n != kUnwalked && (least == kUnwalked || n < least)) least = n;
  }
  return least;
}

HeroWays WaysFromHero() {
  HeroWays ways;
  ways.steps = Walk({HeroSpot{gHero.area, gHero.x, gHero.y}}, &ways.firstKey);
  return ways;
}

int KeyToMeet(const HeroWays& ways, int area, int x, int y) {
  int best = kUnwalked;
  int key = 0;
  for (int hx = x - 1; hx <= x + 1; ++hx) {
    if (!InWorld(area, hx, y) || !Overlaps(hx, y, x, y)) continue;
    const size_t index = HeroSpotIndex(area, hx, y);
    // Above 0 leaves out unwalked places and the hero's own, which has no first step. On a tie the
    // leftmost place stays.
    if (ways.steps[index] > 0 && (best == kUnwalked || ways.steps[index] < best)) {
      best = ways.steps[index];
      key = ways.firstKey[index];
    }
  }
  return key;
}
