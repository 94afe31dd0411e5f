// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Reading the enemy placement file, the default placement, and what a seed
// makes of them.
#include "adventure/enemy_placements.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "adventure/adventure_rules.h"
#include "adventure/adventure_state.h"
#include "adventure/run_chance.h"
#include "characters/enemies.h"
#include "files/data_file.h"
#include "world/world_grid.h"

namespace {

constexpr char kCommentMark = '#';

// The default: two spots per area, a third and two thirds across the middle
// row, each moved to the nearest place an enemy can stand.
constexpr int kDefaultSpots[][2] = {{kAreaWidth / 3, kAreaHeight / 2},
                                    {2 * kAreaWidth / 3, kAreaHeight / 2}};
constexpr int kSearchSteps = kAreaWidth / 2 + kAreaHeight;
constexpr int kLastFigureX = kAreaWidth - 2;  // a two-column figure stays in the window

int KindOfName(const char* name) {
  for (int kind = 0; kind < kPooledKindCount; ++kind) {
    if (std::strcmp(name, kEnemyKindNames[kind]) == 0) return kind;
  }
  return -1;
}

bool NamesArea(int area) { return area >= 1 && area <= kAreaCount; }

// Whether a two-column figure can stand at window position (x, y) of the
// area, counted from 0, or why not.
PlacementVerdict StandingAt(int area, int x, int y) {
  if (!NamesArea(area)) return PlacementVerdict::kNoArea;
  if (x < 0 || x > kLastFigureX || y < 0 || y >= kAreaHeight) {
    return PlacementVerdict::kOutsideWindow;
  }
  const auto k = static_cast<int16_t>(area);
  if (!IsFreeAreaCell(k, x, y) || !IsFreeAreaCell(k, x + 1, y)) return PlacementVerdict::kOnWall;
  return PlacementVerdict::kPlaced;
}

bool CanStand(int area, int x, int y) {
  return StandingAt(area, x, y) == PlacementVerdict::kPlaced;
}

bool TakenBy(int area, int x, int y) {
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& enemy = gAdventure.enemies[i];
    if (enemy.area == area && Overlaps(enemy.homeX, enemy.homeY, x, y)) return true;
  }
  return false;
}

// Whether a figure at (x, y) would cover the Queen's or the King's marker.
bool OnMarker(int area, int x, int y) {
  for (const Placement* place : {&gQueenPlacement, &gKingPlacement}) {
    if (place->area == area && Overlaps(place->x - 1, place->y - 1, x, y)) return true;
  }
  return false;
}

int CountOfKind(int kind) {
  int count = 0;
  for (int i = 0; i < gAdventure.enemyCount; ++i) count += gAdventure.enemies[i].kind == kind;
  return count;
}

// Adds an enemy at window position (x, y), counted from 0, when it may stand
// there; answers whether it was placed, or why not.
PlacementVerdict Place(int kind, int area, int x, int y) {
  const PlacementVerdict standing = StandingAt(area, x, y);
  if (standing != PlacementVerdict::kPlaced) return standing;
  const int slot = CountOfKind(kind);
  if (slot >= kHpPoolSize) return PlacementVerdict::kKindFull;
  PlacedEnemy& enemy = gAdventure.enemies[gAdventure.enemyCount++];
  enemy = PlacedEnemy{};
  enemy.kind = static_cast<int16_t>(kind);
  enemy.slot = static_cast<int16_t>(slot);
  enemy.area = static_cast<int16_t>(area);
  enemy.homeX = static_cast<uint16_t>(x);
  enemy.homeY = static_cast<uint16_t>(y);
  enemy.walker = gEnemyTemplates[kind];
  enemy.walker.x = enemy.homeX;
  enemy.walker.y = enemy.homeY;
  return PlacementVerdict::kPlaced;
}

// Adds a herb's place at window position (x, y), counted from 0, when a
// herb may lie there; answers whether it was, or why not.
PlacementVerdict PlaceHerb(int area, int x, int y) {
  const PlacementVerdict standing = StandingAt(area, x, y);
  if (standing != PlacementVerdict::kPlaced) return standing;
  if (gAdventure.herbPlaceCount >= kMaxHerbPlaces) return PlacementVerdict::kHerbsFull;
  HerbPlace& herb = gAdventure.herbPlaces[gAdventure.herbPlaceCount++];
  herb = HerbPlace{};
  herb.area = static_cast<int16_t>(area);
  herb.x = static_cast<uint16_t>(x);
  herb.y = static_cast<uint16_t>(y);
  return PlacementVerdict::kPlaced;
}

void SkipLine(DataFile& data) {
  for (int c = ReadDataChar(data); c != kEndOfData && c != kLineFeed;) c = ReadDataChar(data);
}

// Reads the entry's three numbers; false where one is due and none starts.
bool ReadNumbers(DataFile& data, PlacementEntry& entry) {
  int32_t* numbers[] = {&entry.area, &entry.x, &entry.y};
  for (int32_t* number : numbers) {
    if (!ScanDataInt(data, *number)) return false;
    ++entry.fields;
  }
  return true;
}

// Tells the watcher of an entry, with where each of its fields stood. Reading
// stops after a cut entry, so what stands where the number was due may be
// read here to name it.
void Tell(PlacementWatcher watcher, void* context, DataFile& data, const DataScanLog& scans,
          PlacementEntry& entry) {
  for (int i = 0; i < kPlacementFields && i < scans.count; ++i) entry.at[i] = scans.scans[i].where;
  if (entry.verdict == PlacementVerdict::kCut) {
    entry.stray[0] = '\0';
    data.log = nullptr;
    entry.fileEnded = !ScanDataToken(data, entry.stray, sizeof entry.stray);
  }
  watcher(entry, context);
}

void ReadPlacements(DataFile& data, PlacementWatcher watcher, void* context) {
  // With a watcher, each entry's scans are noted afresh to say where its
  // fields stood.
  DataScanLog scans;
  PlacementEntry entry;
  for (;;) {
    scans.count = 0;
    data.log = watcher != nullptr ? &scans : nullptr;
    entry = PlacementEntry{};
    entry.placed = -1;
    if (!ScanDataToken(data, entry.kind, sizeof entry.kind)) return;
    if (entry.kind[0] == kCommentMark) {
      SkipLine(data);
      continue;
    }
    entry.fields = 1;
    if (!ReadNumbers(data, entry)) {
      entry.verdict = PlacementVerdict::kCut;
      if (watcher != nullptr) Tell(watcher, context, data, scans, entry);
      return;
    }
    const int kind = KindOfName(entry.kind);
    entry.herb = std::strcmp(entry.kind, kHerbWord) == 0;
    const int placedBefore = entry.herb ? gAdventure.herbPlaceCount : gAdventure.enemyCount;
    // Counted from 1; anything below stands outside the window, and checking
    // first keeps the least int from being stepped past.
    if (kind < 0 && !entry.herb) {
      entry.verdict = PlacementVerdict::kUnknownKind;
    } else if (!NamesArea(entry.area)) {
      entry.verdict = PlacementVerdict::kNoArea;
    } else if (entry.x < 1 || entry.y < 1) {
      entry.verdict = PlacementVerdict::kOutsideWindow;
    } else if (entry.herb) {
      entry.verdict = PlaceHerb(entry.area, entry.x - 1, entry.y - 1);
    } else {
      entry.verdict = Place(kind, entry.area, entry.x - 1, entry.y - 1);
    }
    if (watcher == nullptr) continue;
    if (entry.verdict == PlacementVerdict::kPlaced)
      entry.placed = static_cast<int16_t>(placedBefore);
    Tell(watcher, context, data, scans, entry);
  }
}

// Whether an enemy of the default placement may stand at (x, y): a free
// place on an even column, with no other enemy and no boss marker there.
bool FreeSpot(int area, int x, int y) {
  return x % 2 == 0 && CanStand(area, x, y) && !TakenBy(area, x, y) && !OnMarker(area, x, y);
}

// The nearest such place to (x, y), counting a row and a two-column step as
// one step each and trying the rows above first; false when there is none.
bool NearestFreeSpot(int area, int& x, int& y) {
  for (int steps = 0; steps <= kSearchSteps; ++steps) {
    for (int dy = -steps; dy <= steps; ++dy) {
      const int across = steps - std::abs(dy);
      for (int dx : {-across, across}) {
        if (FreeSpot(area, x + 2 * dx, y + dy)) {
          x += 2 * dx;
          y += dy;
          return true;
        }
        if (across == 0) break;
      }
    }
  }
  return false;
}

// Stronger kinds further from the start: one step of the three-by-three
// layout away is a Pawn's area, four steps a Rook's.
int DefaultKind(int area) {
  const int row = (area - 1) / kAreasPerBand;
  const int column = (area - 1) % kAreasPerBand;
  const int startRow = (kStartArea - 1) / kAreasPerBand;
  const int startColumn = (kStartArea - 1) % kAreasPerBand;
  int steps = std::abs(row - startRow) + std::abs(column - startColumn);
  if (steps > kPooledKindCount) steps = kPooledKindCount;
  return steps - 1;
}

void PlaceDefault() {
  for (int area = 1; area <= kAreaCount; ++area) {
    if (area == kStartArea) continue;
    for (const auto& spot : kDefaultSpots) {
      int x = spot[0];
      int y = spot[1];
      if (NearestFreeSpot(area, x, y)) Place(DefaultKind(area), area, x, y);
    }
  }
}

// Every area's enemies, by their index, in the order the file places them.
int EnemiesOfArea(int area, int (&indices)[kMaxPlacedEnemies]) {
  int count = 0;
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    if (gAdventure.enemies[i].area == area) indices[count++] = i;
  }
  return count;
}

// Shuffles the kinds among each area's enemies, then gives each enemy its
// kind's template and the next entry of its kind's pool, in placement order.
void ShuffleKinds(uint32_t seed) {
  uint32_t chance = ChanceStart(seed, kChanceKinds);
  for (int area = 1; area <= kAreaCount; ++area) {
    int indices[kMaxPlacedEnemies];
    const int count = EnemiesOfArea(area, indices);
    for (int i = count - 1; i > 0; --i) {
      const int j = DrawChance(chance, i + 1);
      int16_t& a = gAdventure.enemies[indices[i]].kind;
      int16_t& b = gAdventure.enemies[indices[j]].kind;
      const int16_t kind = a;
      a = b;
      b = kind;
    }
  }
  int used[kPooledKindCount] = {};
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    PlacedEnemy& enemy = gAdventure.enemies[i];
    enemy.slot = static_cast<int16_t>(used[enemy.kind]++);
    enemy.walker = gEnemyTemplates[enemy.kind];
    enemy.walker.x = enemy.homeX;
    enemy.walker.y = enemy.homeY;
  }
}

// Half of each area's herb places, rounded up, chosen by the seed; the first
// ones for seed 0.
void LayHerbs(uint32_t seed) {
  uint32_t chance = ChanceStart(seed, kChanceHerbs);
  for (int area = 1; area <= kAreaCount; ++area) {
    int places[kMaxHerbPlaces];
    int count = 0;
    for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
      HerbPlace& herb = gAdventure.herbPlaces[i];
      if (herb.area != area) continue;
      herb.lies = false;
      places[count++] = i;
    }
    const int laid = (count + 1) / 2;
    for (int i = 0; i < laid; ++i) {
      const int j = seed == 0 ? i : i + DrawChance(chance, count - i);
      const int chosen = places[j];
      places[j] = places[i];
      places[i] = chosen;
      gAdventure.herbPlaces[chosen].lies = true;
    }
  }
}

}  // namespace

void VaryPlacements(uint32_t seed) {
  if (seed != 0) ShuffleKinds(seed);
  LayHerbs(seed);
}

void PlaceEnemies(PlacementWatcher watcher, void* context) {
  gAdventure.enemyCount = 0;
  gAdventure.herbPlaceCount = 0;
  DataFile data;
  if (!OpenDataFile(data, kEnemyPlacementPath)) {
    PlaceDefault();
    return;
  }
  ReadPlacements(data, watcher, context);
  data.log = nullptr;
  CloseDataFile(data);
}
