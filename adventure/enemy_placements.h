// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Where the lesser enemies stand and where herbs may lie: the world's own
// placement file, or a default spread of enemies over the areas for a world
// without one; and what a run's seed makes of them.
#pragma once

#include <cstdint>

#include "files/data_file.h"

// The placement file of map 1, beside its map info file.
inline constexpr char kEnemyPlacementPath[] = "map_info/enemies1.txt";

// What became of one entry of the file: placed, or why it was left out, in
// the order the reasons are looked for.
enum class PlacementVerdict : uint8_t {
  kPlaced,
  kUnknownKind,    // the name is no lesser kind's
  kNoArea,         // the area is not 1..9
  kOutsideWindow,  // a cell of the figure lies outside the window
  kOnWall,         // a cell under the figure is not free
  kKindFull,       // seven of its kind stand already
  kHerbsFull,      // kMaxHerbPlaces herb places are named already
  kCut,            // a number is due and none starts there: reading stops
};

constexpr int kPlacementFields = 4;  // KIND AREA X Y
constexpr int kPlacementNameSize = 16;
// The kind word of a herb's place.
inline constexpr char kHerbWord[] = "Herb";

// One entry as read, for a tool that reports on the file.
struct PlacementEntry {
  PlacementVerdict verdict;
  char kind[kPlacementNameSize];  // as read, cut to fit
  int32_t area;                   // the numbers as read (x and y counted from 1)
  int32_t x;
  int32_t y;
  // Where each field began. For kCut only the fields before `fields` were
  // read, and at[fields] is where reading stopped: at the end of the file, or
  // at `stray`, the text that is no number.
  DataPosition at[kPlacementFields];
  int fields;
  bool fileEnded;
  char stray[kPlacementNameSize];
  bool herb;       // a herb's place rather than an enemy
  int16_t placed;  // its index in gAdventure.enemies (a herb: herbPlaces) when placed, else -1
};

// Told of each entry as it is read, with the context PlaceEnemies was given.
using PlacementWatcher = void (*)(const PlacementEntry& entry, void* context);

// Fills the adventure's enemies, each at its home place with its own entry of
// its kind's HP pool, and the places herbs may lie. The file holds entries of
// four tokens, KIND AREA X Y: a kind name (Pawn, Knight, Bishop or Rook, or
// Herb for a herb's place), an area 1..9 and the window position counted from
// 1, as in the map info file; a token starting with '#' begins a comment that
// runs to the end of its line. Reading stops where a number is due and none
// starts. An entry is left out when it names no lesser kind nor Herb, or no
// area, when its two cells are not both free and inside the window, when
// seven of its kind already stand, or when kMaxHerbPlaces herb places are
// named already. Without the file, two enemies stand near the middle of each
// area but the start area, of a kind that grows stronger with the area's
// distance from the start, and no herb lies anywhere. The game passes no
// watcher; a tool passes one to hear of every entry of the file. Every herb
// place starts empty: VaryPlacements lays the herbs.
void PlaceEnemies(PlacementWatcher watcher = nullptr, void* context = nullptr);

// What a run's seed makes of the placements: within each area the enemies'
// kinds are shuffled among its placed enemies (so an area keeps its strength
// and the world its experience), and of each area's herb places half, rounded
// up, hold a herb. Seed 0 keeps the kinds where the file puts them and lays
// the herbs at the first of each area's places.
void VaryPlacements(uint32_t seed);
