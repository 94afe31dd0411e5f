// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the adventure's enemy placement loader: the input is the placement
// file. Properties: nothing is read outside the file's buffer, and every
// enemy placed is a lesser kind, one of at most seven of its kind each with
// its own pool entry, and every herb place one of at most kMaxHerbPlaces,
// each standing on two free cells inside an area's window; a seed's shuffle
// keeps each area's kinds and every pool entry its own, and lays half of
// each area's herb places. A watcher, as the world tool passes, changes
// nothing the game gets, and hears of each enemy and herb place placed once,
// in order.
#include <cstring>

#include "adventure/adventure_state.h"
#include "adventure/enemy_placements.h"
#include "fuzz/fuzz_support.h"
#include "world/world_grid.h"

namespace {
constexpr int16_t kUntouched = 77;

struct Heard {
  int placed;
  int herbs;
  bool inOrder;
};

void Listen(const PlacementEntry& entry, void* context) {
  auto* heard = static_cast<Heard*>(context);
  if (entry.verdict != PlacementVerdict::kPlaced) return;
  int& count = entry.herb ? heard->herbs : heard->placed;
  heard->inOrder = heard->inOrder && entry.placed == count;
  ++count;
}

bool OnFreeCells(int area, int x, int y) {
  if (area < 1 || area > kAreaCount || x + 1 >= kAreaWidth || y >= kAreaHeight) return false;
  const auto k = static_cast<int16_t>(area);
  const int cell = (AreaRowBase(k) + y) * kWorldColumns + AreaColumnBase(k) + x;
  return gWorldGrid[cell] == kFreeCell && gWorldGrid[cell + 1] == kFreeCell;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(kEnemyPlacementPath, data, size);
  // Free cells everywhere but a wall down every fifth column.
  for (int r = 0; r < kWorldRows; ++r) {
    for (int c = 0; c < kWorldColumns; ++c) {
      gWorldGrid[r * kWorldColumns + c] = c % 5 == 4 ? '#' : kFreeCell;
    }
  }
  ResetAdventure();
  gAdventure.shownArea = kUntouched;
  PlaceEnemies();

  fuzz::Check(gAdventure.enemyCount >= 0 && gAdventure.enemyCount <= kMaxPlacedEnemies,
              "the enemy count within its array");
  fuzz::Check(gAdventure.shownArea == kUntouched, "nothing but the enemies is written");
  int perKind[kPooledKindCount] = {};
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& e = gAdventure.enemies[i];
    fuzz::Check(e.kind >= 0 && e.kind < kPooledKindCount, "a lesser kind");
    fuzz::Check(e.slot == perKind[e.kind]++, "each its own entry of its kind's pool, in order");
    fuzz::Check(e.area >= 1 && e.area <= kAreaCount, "in an area");
    fuzz::Check(e.homeX + 1 < kAreaWidth && e.homeY < kAreaHeight, "inside the window");
    const auto k = static_cast<int16_t>(e.area);
    const int cell = (AreaRowBase(k) + e.homeY) * kWorldColumns + AreaColumnBase(k) + e.homeX;
    fuzz::Check(gWorldGrid[cell] == kFreeCell && gWorldGrid[cell + 1] == kFreeCell,
                "standing on two free cells");
    fuzz::Check(e.walker.x == e.homeX && e.walker.y == e.homeY, "starting at home");
  }
  for (int count : perKind) fuzz::Check(count <= kHpPoolSize, "at most seven of a kind");
  fuzz::Check(gAdventure.herbPlaceCount >= 0 && gAdventure.herbPlaceCount <= kMaxHerbPlaces,
              "the herb places within their array");
  for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
    const HerbPlace& h = gAdventure.herbPlaces[i];
    fuzz::Check(OnFreeCells(h.area, h.x, h.y), "a herb place on two free cells of an area");
    fuzz::Check(!h.lies && !h.taken, "no herb laid before a seed lays them");
  }

  // A seed from the input: the kinds stay each area's, the pools each its own.
  uint32_t seed = 0;
  std::memcpy(&seed, data, size < sizeof seed ? size : sizeof seed);
  const AdventureState placed = gAdventure;
  VaryPlacements(seed);
  int kindsIn[kAreaCount + 1][kPooledKindCount] = {};
  int used[kPooledKindCount] = {};
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& before = placed.enemies[i];
    const PlacedEnemy& after = gAdventure.enemies[i];
    fuzz::Check(
        after.area == before.area && after.homeX == before.homeX && after.homeY == before.homeY,
        "a seed moves no one");
    fuzz::Check(after.slot == used[after.kind]++, "each its own entry of its kind's pool");
    ++kindsIn[before.area][before.kind];
    --kindsIn[after.area][after.kind];
  }
  for (const auto& area : kindsIn) {
    for (int count : area) fuzz::Check(count == 0, "each area keeps its kinds");
  }
  int places[kAreaCount + 1] = {};
  int laid[kAreaCount + 1] = {};
  for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
    ++places[gAdventure.herbPlaces[i].area];
    laid[gAdventure.herbPlaces[i].area] += gAdventure.herbPlaces[i].lies ? 1 : 0;
  }
  for (int area = 1; area <= kAreaCount; ++area) {
    fuzz::Check(laid[area] == (places[area] + 1) / 2, "half of an area's places, rounded up");
  }
  PlaceEnemies();

  const AdventureState unwatched = gAdventure;
  Heard heard = {0, 0, true};
  PlaceEnemies(Listen, &heard);
  bool same = unwatched.enemyCount == gAdventure.enemyCount;
  for (int i = 0; same && i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& a = unwatched.enemies[i];
    const PlacedEnemy& b = gAdventure.enemies[i];
    same = a.kind == b.kind && a.slot == b.slot && a.area == b.area && a.homeX == b.homeX &&
           a.homeY == b.homeY;
  }
  fuzz::Check(same, "a watcher changes nothing placed");
  fuzz::Check(heard.inOrder && heard.placed == gAdventure.enemyCount &&
                  heard.herbs == gAdventure.herbPlaceCount,
              "the watcher hears of each enemy and herb place placed, in order");
  return 0;
}
