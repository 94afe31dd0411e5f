// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The files of a world, named by the paths the game's loaders open, in the
// order the game loads them, and the fields each record file holds.
#pragma once

#include <string>
#include <vector>

enum class WorldFileKind { kArea, kMapInfo, kHero, kEnemy, kAbility, kPlacements };

struct WorldFile {
  WorldFileKind kind;
  int index;             // the area number 1..9, the EnemyKind or the AbilityIndex; else 0
  std::string relative;  // the path inside the world's folder
  int rank;              // place in the list, which orders the report
};

// Map 1's nine areas and map info, the hero, the six enemies (as the game
// loads them at start), then the five abilities.
const std::vector<WorldFile>& WorldFiles();
const WorldFile& AreaFile(int area);
const WorldFile& MapInfoFile();
const WorldFile& HeroFile();
const WorldFile& EnemyFile(int kind);
// The adventure's enemy placements: a file a world may hold beside those, and
// last in the report's order.
const WorldFile& PlacementFile();

// The fields a record file holds, in file order, as the reference page names
// them; empty for an area file. The placement file's are those of one entry.
const std::vector<std::string>& FieldNames(WorldFileKind kind);

// Indices of fields in the hero and map info files.
constexpr int kHeroXField = 20;
constexpr int kHeroYField = 21;
constexpr int kEnemySymbolField = 2;
constexpr int kQueenFields = 0;  // area, x, y
constexpr int kKingFields = 3;
constexpr int kGateFields = 6;

// How a path is shown: the folder as the user named it, then the file, as a
// terminal may be shown them (ShowText).
std::string ShownPath(const std::string& folder, const std::string& relative);
