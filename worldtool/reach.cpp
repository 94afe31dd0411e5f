// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Walking the world with the game's key handler.
#include "worldtool/reach.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "adventure/adventure_rules.h"
#include "characters/hero.h"
#include "console/key_codes.h"
#include "exploration/hero_movement.h"
#include "world/boss_markers.h"

namespace {

struct Spot {
  uint16_t area;
  uint16_t x;
  uint16_t y;
};

constexpr int kDirections[] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};

bool InWorld(const Spot& s) {
  return s.area >= 1 && s.area <= kAreaCount && s.x < kHeroColumns && s.y < kAreaHeight;
}

size_t SpotIndex(const Spot& s) { return (s.area * kHeroColumns + s.x) * kAreaHeight + s.y; }
constexpr size_t kSpotCount = (kAreaCount + 1) * kHeroColumns * kAreaHeight;

// Where each transition led, by the place and key it started from. Where a
// transition leads depends only on those two (the walk keeps the bosses'
// areas out of the placements), so once the key handler has made one, the
// walk takes its result whenever the movement check answers ChangeArea there
// again, rather than scroll the same 60 frames once more.
class Transitions {
 public:
  Transitions() : to_(kSpotCount * std::size(kDirections), Spot{0, 0, 0}) {}

  Spot Press(const Spot& from, int keyIndex) {
    gHero.area = from.area;
    gHero.x = from.x;
    gHero.y = from.y;
    const int key = kDirections[keyIndex];
    const bool leaving = CheckHeroMove(key) == MoveResult::ChangeArea;
    Spot& known = to_[SpotIndex(from) * std::size(kDirections) + keyIndex];
    if (leaving && known.area != 0) return known;
    HandleKey(key);
    const Spot to = {gHero.area, gHero.x, gHero.y};
    if (leaving) known = to;
    return to;
  }

 private:
  std::vector<Spot> to_;
};

// Breadth first from the seeds. Entries into the bosses' areas are gathered
// in `gateOpenings` when it is given.
void Walk(const std::vector<Spot>& seeds, int phase, int16_t queenArea, int16_t kingArea,
          Transitions& transitions, HeroReach& reach, std::vector<Spot>* gateOpenings) {
  std::vector<uint8_t> seen(kSpotCount, 0);
  std::vector<Spot> queue;
  auto visit = [&](const Spot& s) {
    uint8_t& mark = seen[SpotIndex(s)];
    if (mark) return;
    mark = 1;
    queue.push_back(s);
    uint8_t& first = reach.spot[s.area][s.x][s.y];
    if (first == kUnreached) first = static_cast<uint8_t>(phase + 1);
  };
  for (const Spot& s : seeds) {
    if (InWorld(s)) visit(s);
  }
  for (size_t next = 0; next < queue.size(); ++next) {
    const Spot from = queue[next];
    for (size_t key = 0; key < std::size(kDirections); ++key) {
      const Spot to = transitions.Press(from, static_cast<int>(key));
      // The movement rules keep the hero in the world; a place outside it
      // would be a fault of the game, not of the world, and leads nowhere.
      if (!InWorld(to)) continue;
      if (to.area != from.area) {
        reach.entered[phase][to.area] = true;
        const auto area = static_cast<int16_t>(to.area);
        if (gateOpenings != nullptr && (area == queenArea || area == kingArea)) {
          gateOpenings->push_back(to);
        }
      }
      visit(to);
    }
  }
}

// The places reached with the gate shut where the hero meets the Queen.
std::vector<Spot> Meetings(const HeroReach& reach, const Placement& queen) {
  std::vector<Spot> meetings;
  if (queen.area < 1 || queen.area > kAreaCount) return meetings;
  const int y = queen.y - 1;
  for (int x = queen.x - kHeroWidth; x <= queen.x; ++x) {
    const Spot s = {static_cast<uint16_t>(queen.area), static_cast<uint16_t>(x),
                    static_cast<uint16_t>(y)};
    if (x < 0 || !InWorld(s) || !Overlaps(queen.x - 1, y, x, y)) continue;
    if (reach.spot[s.area][s.x][s.y] == kReachedShut) meetings.push_back(s);
  }
  return meetings;
}

}  // namespace

void WalkWorld(HeroReach& plain, HeroReach* adventure) {
  std::memset(&plain, 0, sizeof plain);
  const HeroRecord hero = gHero;
  const Placement queen = gQueenPlacement;
  const Placement king = gKingPlacement;
  const std::vector<uint8_t> loaded(gWorldGrid, gWorldGrid + kWorldCells);

  // Entering a boss's area would draw its symbol and open the gate in the
  // middle of the walk: the walk opens the gate itself, between its phases.
  gQueenPlacement.area = 0;
  gKingPlacement.area = 0;
  const std::vector<Spot> start = {{kStartArea, hero.x, hero.y}};
  std::vector<Spot> entries;
  Transitions transitions;
  Walk(start, 0, queen.area, king.area, transitions, plain, &entries);
  plain.gateOpens = !entries.empty();
  // With the gate shut both rules walk alike; they part where it opens.
  std::vector<Spot> meetings;
  if (adventure != nullptr) {
    *adventure = plain;
    meetings = Meetings(plain, queen);
    adventure->gateOpens = !meetings.empty();
  }
  if (!entries.empty() || !meetings.empty()) OpenGate();
  if (!entries.empty()) Walk(entries, 1, queen.area, king.area, transitions, plain, nullptr);
  if (!meetings.empty()) Walk(meetings, 1, queen.area, king.area, transitions, *adventure, nullptr);

  std::copy(loaded.begin(), loaded.end(), gWorldGrid);
  gQueenPlacement = queen;
  gKingPlacement = king;
  gHero = hero;
}

bool HeroMeets(const HeroReach& reach, int area, int x, int y, uint8_t phase) {
  if (area < 1 || area > kAreaCount || y < 0 || y >= kAreaHeight) return false;
  for (int hx = x - kHeroWidth + 1; hx < x + kHeroWidth; ++hx) {
    if (hx < 0 || hx >= kHeroColumns || !Overlaps(x, y, hx, y)) continue;
    const uint8_t first = reach.spot[area][hx][y];
    if (first != kUnreached && first <= phase) return true;
  }
  return false;
}

bool HeroCovers(const HeroReach& reach, int area, int x, int y, uint8_t phase) {
  if (area < 1 || area > kAreaCount || y < 0 || y >= kAreaHeight) return false;
  for (int left = x - 1; left <= x; ++left) {
    if (left < 0 || left >= kHeroColumns) continue;
    const uint8_t first = reach.spot[area][left][y];
    if (first != kUnreached && first <= phase) return true;
  }
  return false;
}
