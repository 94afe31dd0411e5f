// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Where the adventure's enemies stand: the placement file's entries and
// comments, the entries it leaves out, the default placement of a world
// without the file, and the shipped world's file.
#include "adventure/enemy_placements.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adventure/adventure_state.h"
#include "characters/enemies.h"
#include "support/test_support.h"
#include "world/map_files.h"
#include "world/world_grid.h"

namespace {

// Writes placement files, lets PlaceEnemies turn them into the enemies and herb places of
// gAdventure, and compares the outcome. The file counts columns and rows from 1, the game from 0,
// so "Pawn 1 1 1" stands at 0, 0 of area 1. Placement depends on the global world grid, the enemy
// templates and, without a file, the Queen's place, so a test sets these up before the call.
// VaryPlacements then works on what PlaceEnemies left. Spots reduce an enemy to its kind and home
// so that whole lists compare at once, order included.
struct Spot {
  int kind;
  int area;
  int x;
  int y;
  bool operator==(const Spot&) const = default;
};

std::vector<Spot> Placed() {
  std::vector<Spot> spots;
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& e = gAdventure.enemies[i];
    spots.push_back({e.kind, e.area, e.homeX, e.homeY});
  }
  return spots;
}

class EnemyPlacementsTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // With the whole world free, an entry can be refused for a wall just where a test puts one.
    std::memset(gWorldGrid, kFreeCell, sizeof gWorldGrid);
    for (int kind = 0; kind < kEnemyKindCount; ++kind) {
      // A symbol of its own for each kind, aA for the first to fA for the sixth, lets a test tell
      // which template an enemy was made from.
      std::snprintf(gEnemyTemplates[kind].symbol, kEnemySymbolSize, "%c%c", 'a' + kind, 'A');
    }
  }
};

struct FileCase {
  // Also the name of the generated test, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string file;
  std::vector<Spot> expected;
};

class PlacementFileTest : public EnemyPlacementsTest,
                          public ::testing::WithParamInterface<FileCase> {};

TEST_P(PlacementFileTest, EntriesStandWhereTheySayOrAreLeftOut) {
  const FileCase& c = GetParam();
  // Every case runs with this wall. An enemy covers two cells, so file columns 31 (cells 30 and
  // 31) and 32 (cells 31 and 32) of row 5 are refused, and column 33 is the first free one to the
  // right.
  test::AreaCell(5, 31, 4) = '#';  // a wall under column 31 of row 4 of area 5
  WriteFile(kEnemyPlacementPath, c.file);
  PlaceEnemies();
  EXPECT_EQ(Placed(), c.expected);
}

// Columns 1, 5, 9 and so on: four apart, so that the two-cell enemies never overlap. PawnSpots
// gives the same places counted from 0 and must keep the same spacing.
std::string Pawns(int count) {
  std::string file;
  for (int i = 0; i < count; ++i) file += "Pawn 5 " + std::to_string(1 + 4 * i) + " 1\r\n";
  return file;
}

std::vector<Spot> PawnSpots(int count) {
  std::vector<Spot> spots;
  for (int i = 0; i < count; ++i) spots.push_back({kPawn, 5, 4 * i, 0});
  return spots;
}

// Column 59 is the last that is accepted, as the second cell then fills column 60 of the window;
// row 20 is the last row. The ends of the int range are tried because taking 1 from the least int
// to count from 0 would overflow. A refused entry does not end the reading, but a missing number
// does: after "Pawn 5 x 1" the valid "Pawn 5 9 1" is not placed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementFileTest,
    ::testing::Values(
        FileCase{"EachKindCountedFromOne",
                 "Pawn 1 1 1\r\nKnight 2 59 20\nBishop 9 30 10\r\nRook 4 3 7",
                 {{kPawn, 1, 0, 0}, {kKnight, 2, 58, 19}, {kBishop, 9, 29, 9}, {kRook, 4, 2, 6}}},
        FileCase{"CommentsRunToTheLineEnd",
                 "# Pawn 1 1 1\r\nPawn 3 5 5 # Pawn 3 9 9\r\n\t#\r\nKnight 3 7 7",
                 {{kPawn, 3, 4, 4}, {kKnight, 3, 6, 6}}},
        FileCase{"UnknownKindsAndBossesLeftOut",
                 "Queen 1 5 5\r\npawn 1 5 5\r\nKing 1 5 5\r\nRook 1 5 5",
                 {{kRook, 1, 4, 4}}},
        FileCase{"AreasOutsideTheWorldLeftOut", "Pawn 0 5 5\r\nPawn 10 5 5\r\nPawn -1 5 5", {}},
        FileCase{"PlacesOutsideTheWindowLeftOut",
                 "Pawn 5 0 5\r\nPawn 5 60 5\r\nPawn 5 5 0\r\nPawn 5 5 21\r\nPawn 5 59 5",
                 {{kPawn, 5, 58, 4}}},
        FileCase{"NumbersAtTheEndsOfTheirRangeLeftOut",
                 "Pawn 5 -2147483648 5\r\nPawn 5 5 -2147483648\r\nPawn 5 2147483647 5\r\n"
                 "Pawn 5 5 2147483647\r\nPawn -2147483648 5 5\r\nPawn 5 5 5",
                 {{kPawn, 5, 4, 4}}},
        FileCase{"EitherCellOnAWallLeftOut",
                 "Pawn 5 31 5\r\nPawn 5 32 5\r\nPawn 5 33 5",
                 {{kPawn, 5, 32, 4}}},
        FileCase{"AnEighthOfAKindLeftOut", Pawns(8) + "Rook 5 1 9",
                 [] {
                   // Seven Pawns are kept and the eighth is dropped, yet the Rook after it is
                   // placed: a full kind does not end the reading.
                   std::vector<Spot> spots = PawnSpots(7);
                   spots.push_back({kRook, 5, 0, 8});
                   return spots;
                 }()},
        FileCase{"ReadingStopsWhereANumberIsMissing",
                 "Pawn 5 1 1\r\nPawn 5 x 1\r\nPawn 5 9 1",
                 {{kPawn, 5, 0, 0}}},
        FileCase{"AnEmptyFilePlacesNoEnemy", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyPlacementsTest, EachEnemyOwnsItsEntryOfItsKindsPool) {
  WriteFile(kEnemyPlacementPath, "Pawn 5 1 1\r\nRook 5 5 1\r\nPawn 6 1 1\r\nRook 6 5 1");
  PlaceEnemies();
  ASSERT_EQ(gAdventure.enemyCount, 4);
  // Slots count within a kind and not over the whole list: Pawn 0, Rook 0, Pawn 1, Rook 1.
  const int slots[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    const PlacedEnemy& e = gAdventure.enemies[i];
    EXPECT_EQ(e.slot, slots[i]) << i;
    EXPECT_STREQ(e.walker.symbol, gEnemyTemplates[e.kind].symbol) << i;
    EXPECT_EQ(e.walker.x, e.homeX) << i;
    EXPECT_EQ(e.walker.y, e.homeY) << i;
  }
}

TEST_F(EnemyPlacementsTest, WithoutAFileTwoStandInEachAreaButTheStart) {
  // A wall across the middle row of area 4 moves both spots, and the Queen
  // stands on the first spot of area 8.
  for (int x = 0; x < kAreaWidth; ++x) test::AreaCell(4, x, kAreaHeight / 2) = '#';
  // Counted from 1 as in the files, so the marker lies at column 20, row 10, which the default
  // layout would otherwise use.
  gQueenPlacement = {8, kAreaWidth / 3 + 1, kAreaHeight / 2 + 1};
  PlaceEnemies();

  // One step of the layout from the start area is a Pawn's, four a Rook's.
  const int kindOfArea[kAreaCount + 1] = {-1,      kKnight, kBishop, kRook, kPawn,
                                          kKnight, kBishop, -1,      kPawn, kKnight};
  // Kinds go by steps across plus steps down from start area 7: area 5 is one up and one across,
  // so two steps and a Knight. The -1 entries match no kind, so an enemy in the start area fails.
  int perArea[kAreaCount + 1] = {};
  for (const Spot& s : Placed()) {
    SCOPED_TRACE("area " + std::to_string(s.area));
    ++perArea[s.area];
    EXPECT_EQ(s.kind, kindOfArea[s.area]);
    EXPECT_EQ(s.x % 2, 0);
    EXPECT_TRUE(IsFreeCell(AreaRowBase(s.area) + s.y, AreaColumnBase(s.area) + s.x));
    // An enemy covers its column and the next, so both cells must be free.
    EXPECT_TRUE(IsFreeCell(AreaRowBase(s.area) + s.y, AreaColumnBase(s.area) + s.x + 1));
    // Two-cell symbols in one row overlap when their columns differ by less than 2.
    EXPECT_FALSE(s.area == 8 && s.y == kAreaHeight / 2 && std::abs(s.x - kAreaWidth / 3) < 2)
        << "on the Queen's marker";
  }
  for (int k = 1; k <= kAreaCount; ++k) EXPECT_EQ(perArea[k], k == kStartArea ? 0 : 2) << k;
  const std::vector<Spot> placed = Placed();
  EXPECT_NE(std::find(placed.begin(), placed.end(), Spot{kPawn, 4, 20, 9}), placed.end())
      << "the nearest free place to the wall's row, above it";
}

TEST_F(EnemyPlacementsTest, TheShippedWorldPlacesEveryEntry) {
  // The loaders use paths relative to the current folder, so it has to be the world's while they
  // run.
  std::filesystem::current_path(KINGSGATE_SHIPPED_WORLD_DIR);
  LoadMap(kFirstMap);
  LoadEnemyTemplates();
  PlaceEnemies();
  std::filesystem::current_path(scratch_);
  const std::string file =
      ReadFile(std::string(KINGSGATE_SHIPPED_WORLD_DIR) + "/" + kEnemyPlacementPath);
  int entries = 0;
  for (const char* kind : {"Pawn ", "Knight ", "Bishop ", "Rook "}) {
    for (size_t at = file.find(kind); at != std::string::npos; at = file.find(kind, at + 1)) {
      // Counts a name just at the start of a line, so entries commented out or named inside a
      // comment are passed over. An indented entry would be missed here though the reader accepts
      // it, so the shipped file must not indent its entries.
      if (at == 0 || file[at - 1] == '\n') ++entries;
    }
  }
  // Keeps the comparison below from passing on a file in which no entry was found.
  EXPECT_GT(entries, 0);
  EXPECT_EQ(gAdventure.enemyCount, entries);
  int herbs = 0;
  for (size_t at = file.find("Herb "); at != std::string::npos; at = file.find("Herb ", at + 1)) {
    if (at == 0 || file[at - 1] == '\n') ++herbs;
  }
  EXPECT_GT(herbs, 0);
  EXPECT_EQ(gAdventure.herbPlaceCount, herbs);
}

// Herb entries name places beside the enemies, left out for the reasons an
// enemy is (and past the last of the places a world may name), and no
// enemy of a kind's pool.
TEST_F(EnemyPlacementsTest, HerbEntriesNameHerbPlaces) {
  // Area 7 begins at world column 0, so x needs no column base. The wall lies in row 3, which is
  // row 4 in the file.
  for (int x = 0; x < 60; ++x) gWorldGrid[(AreaRowBase(7) + 3) * kWorldColumns + x] = '#';
  std::string file = "Herb 7 11 5\nPawn 7 11 5\nHerb 12 11 5\nHerb 7 11 4\nHerb 7 60 5\n";
  // One place is already taken, so the last of these entries finds no room. The columns go up by 2
  // and stay inside the window as long as kMaxHerbPlaces is at most 31.
  for (int i = 0; i < kMaxHerbPlaces; ++i) file += "Herb 8 " + std::to_string(1 + 2 * i) + " 9\n";
  WriteFile(kEnemyPlacementPath, file);
  PlaceEnemies();
  EXPECT_EQ(gAdventure.enemyCount, 1) << "the Pawn under the herb";
  ASSERT_EQ(gAdventure.herbPlaceCount, kMaxHerbPlaces);
  EXPECT_EQ(gAdventure.herbPlaces[0].area, 7);
  EXPECT_EQ(gAdventure.herbPlaces[0].x, 10);
  EXPECT_EQ(gAdventure.herbPlaces[0].y, 4);
  EXPECT_EQ(gAdventure.herbPlaces[1].area, 8) << "the area, the wall and the window left out";
  // The last entry kept has i = kMaxHerbPlaces - 2; its file column 1 + 2 * i is 2 * i counted
  // from 0.
  EXPECT_EQ(gAdventure.herbPlaces[kMaxHerbPlaces - 1].x, 2 * (kMaxHerbPlaces - 2))
      << "and the last";
  // PlaceEnemies just names the places; laying herbs on them is left to VaryPlacements.
  for (int i = 0; i < gAdventure.herbPlaceCount; ++i) EXPECT_FALSE(gAdventure.herbPlaces[i].lies);
}

// What a seed makes of the placements: the kinds shuffled within each area
// (each area keeps its kinds, each enemy its place and its own pool entry),
// half of each area's herb places, rounded up, laid; seed 0 as the file has
// them; the same seed alike every time.
TEST_F(EnemyPlacementsTest, ASeedShufflesKindsWithinAreasAndLaysHalfTheHerbs) {
  std::filesystem::current_path(KINGSGATE_SHIPPED_WORLD_DIR);
  LoadMap(kFirstMap);
  LoadEnemyTemplates();
  // Places afresh from the file before varying, so a seed's result does not depend on the seed
  // tried before it. The current folder must therefore stay the shipped world's until the last
  // call.
  const auto placed = [](uint32_t seed) {
    PlaceEnemies();
    VaryPlacements(seed);
    std::vector<int> kinds;
    std::vector<bool> herbs;
    for (int i = 0; i < gAdventure.enemyCount; ++i) kinds.push_back(gAdventure.enemies[i].kind);
    for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
      herbs.push_back(gAdventure.herbPlaces[i].lies);
    }
    return std::make_pair(kinds, herbs);
  };
  PlaceEnemies();
  const std::vector<Spot> asFiled = Placed();
  const auto zero = placed(0);
  EXPECT_EQ(Placed(), asFiled) << "seed 0: the file's own kinds";
  int differ = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const auto varied = placed(seed);
    // The second run also leaves gAdventure in this seed's state, which the checks below read.
    EXPECT_EQ(placed(seed), varied) << "the same seed, the same run";
    // A shuffle may give back the file's own order, so the seeds that change something are counted
    // and not every one is required to.
    differ += varied.first != zero.first ? 1 : 0;
    const std::vector<Spot> spots = Placed();
    for (int area = 1; area <= kAreaCount; ++area) {
      std::vector<int> before;
      std::vector<int> after;
      int herbPlaces = 0;
      int herbsLaid = 0;
      // Compares by index, which relies on the shuffle exchanging kinds while the enemies keep
      // their order in the list.
      for (size_t i = 0; i < spots.size(); ++i) {
        if (asFiled[i].area != area) continue;
        EXPECT_EQ(spots[i].area, asFiled[i].area);
        EXPECT_EQ(spots[i].x, asFiled[i].x);
        before.push_back(asFiled[i].kind);
        after.push_back(spots[i].kind);
      }
      // Sorted, the lists show whether the same kinds occur equally often, whoever holds them now.
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, before) << "area " << area << " keeps its kinds";
      for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
        if (gAdventure.herbPlaces[i].area != area) continue;
        ++herbPlaces;
        herbsLaid += varied.second[static_cast<size_t>(i)] ? 1 : 0;
      }
      // Rounded up: three places get two herbs, one gets one, none gets none.
      EXPECT_EQ(herbsLaid, (herbPlaces + 1) / 2) << "area " << area;
    }
    int used[kPooledKindCount] = {};
    for (int i = 0; i < gAdventure.enemyCount; ++i) {
      const PlacedEnemy& e = gAdventure.enemies[i];
      // Walking the list in order, the slots of a kind must run 0, 1, 2 without gaps, so they have
      // to be dealt anew after kinds change hands.
      EXPECT_EQ(e.slot, used[e.kind]++) << "its own entry of its kind's pool";
      EXPECT_STREQ(e.walker.symbol, gEnemyTemplates[e.kind].symbol);
    }
  }
  EXPECT_GT(differ, 15) << "most seeds shuffle some area";
  std::filesystem::current_path(scratch_);
}

}  // namespace
