// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world's files and their fields.
#include "worldtool/world_files.h"

#include "adventure/enemy_placements.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/shown_text.h"
#include "world/map_files.h"
#include "world/world_grid.h"

namespace {

// Builds the ordered list of a world's files once, on first use, and answers lookups into it by
// position. Each file's rank is the list's size when it is added, so rank and position agree. The
// accessors further down count on the order of the steps here: areas, map info, hero, enemies,
// abilities. The placement file stays outside the list, so a caller that walks the list has to add
// it.
std::vector<WorldFile> ListWorldFiles() {
  std::vector<WorldFile> files;
  auto add = [&files](WorldFileKind kind, int index, const std::string& relative) {
    files.push_back({kind, index, relative, static_cast<int>(files.size())});
  };
  char prefix[kMapPathSize];
  FormAreaPrefix(kFirstMap, prefix);
  for (int k = 1; k <= kAreaCount; ++k) {
    char path[kMapPathSize];
    FormAreaPath(prefix, static_cast<int16_t>(k), path);
    add(WorldFileKind::kArea, k, path);
  }
  char info[kMapPathSize];
  FormMapInfoPath(kFirstMap, info);
  add(WorldFileKind::kMapInfo, 0, info);
  add(WorldFileKind::kHero, 0, kHeroStatusPath);
  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    add(WorldFileKind::kEnemy, kind, kEnemyPaths[kind]);
  }
  for (int i = 0; i < kAbilityCount; ++i) add(WorldFileKind::kAbility, i, kAbilityPaths[i]);
  return files;
}

// The order fixes the field indices: x lands at 1 + kStatCount + 3 + kHeroMiscCount, which has to
// equal kHeroXField (20), with y right after it.
std::vector<std::string> HeroFields() {
  std::vector<std::string> names = {"name"};
  for (int i = 0; i < kStatCount; ++i) names.push_back("stats[" + std::to_string(i) + "]");
  names.insert(names.end(), {"nextLevelExp", "exp", "level"});
  for (int i = 0; i < kHeroMiscCount; ++i) names.push_back("misc[" + std::to_string(i) + "]");
  names.insert(names.end(), {"x", "y"});
  return names;
}

// The symbol has to stay third, at index 2, to match kEnemySymbolField.
std::vector<std::string> EnemyFields() {
  std::vector<std::string> names = {"name", "valueA", "symbol", "valueB", "valueC"};
  for (int i = 0; i < kStatCount; ++i) names.push_back("stats[" + std::to_string(i) + "]");
  names.push_back("valueD");
  return names;
}

}  // namespace

const std::vector<WorldFile>& WorldFiles() {
  static const std::vector<WorldFile> files = ListWorldFiles();
  return files;
}

// Areas count from 1 and positions from 0, so area 1 is entry 0. The number is not checked: 0 or
// less would read outside the list.
const WorldFile& AreaFile(int area) { return WorldFiles()[area - 1]; }
const WorldFile& MapInfoFile() { return WorldFiles()[kAreaCount]; }
const WorldFile& HeroFile() { return WorldFiles()[kAreaCount + 1]; }
// The 2 steps over map info and the hero: with nine areas, kind 0 is entry 11.
const WorldFile& EnemyFile(int kind) { return WorldFiles()[kAreaCount + 2 + kind]; }

const WorldFile& PlacementFile() {
  // One past the last listed rank, so a table indexed by rank needs WorldFiles().size() + 1
  // entries, as LoadWorld makes it.
  static const WorldFile file = {WorldFileKind::kPlacements, 0, kEnemyPlacementPath,
                                 static_cast<int>(WorldFiles().size())};
  return file;
}

const std::vector<std::string>& FieldNames(WorldFileKind kind) {
  static const std::vector<std::string> none;
  static const std::vector<std::string> mapInfo = {"Queen area", "Queen x", "Queen y",
                                                   "King area",  "King x",  "King y",
                                                   "gate area",  "gate x",  "gate y"};
  static const std::vector<std::string> hero = HeroFields();
  static const std::vector<std::string> enemy = EnemyFields();
  static const std::vector<std::string> ability = {"name", "valueA", "power", "bonus"};
  static const std::vector<std::string> placement = {"kind", "area", "x", "y"};
  switch (kind) {
    case WorldFileKind::kMapInfo:
      return mapInfo;
    case WorldFileKind::kHero:
      return hero;
    case WorldFileKind::kEnemy:
      return enemy;
    case WorldFileKind::kAbility:
      return ability;
    case WorldFileKind::kPlacements:
      return placement;
    case WorldFileKind::kArea:
      break;
  }
  return none;
}

std::string ShownPath(const std::string& folder, const std::string& relative) {
  if (folder.empty() || folder == ".") return ShowText(relative);
  // A folder given as "w/" gets no second slash.
  if (folder.back() == '/') return ShowText(folder + relative);
  return ShowText(folder + "/" + relative);
}
