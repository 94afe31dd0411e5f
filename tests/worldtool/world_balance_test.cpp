// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The balance command on the example world: the same world gives the same
// tables: the way to the bosses on each difficulty, then the level table,
// which runs from the hero's level to the level the bosses need, and whose
// boss table agrees with its rows; a boss no level beats is played to the
// last level there is.
#include "worldtool/world_balance.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "worldtool/world_check.h"

namespace {

namespace fs = std::filesystem;

constexpr char kCsvHeader[] =
    "table,difficulty,foe,level,strategy,hero_max_hp,battles,wins,escapes,losses,undecided,"
    "win_rate,mean_turns,mean_hp_left,mean_herbs,lowest,highest,share,herbs_carried,best";
constexpr size_t kCsvColumns = 20;
constexpr int kBattles = 100;
const char* const kStrategies[] = {"strongest", "weak-spot", "buff-first",    "defend-first",
                                   "both-up",   "herbs",     "flee-when-hurt"};
constexpr int kStrategyTotal = sizeof kStrategies / sizeof kStrategies[0];

struct CsvRow {
  std::string table;
  std::string difficulty;
  std::string foe;
  int level;
  std::string strategy;
  int battles;
  int wins;
};

class WorldBalanceTest : public test::GameTest {
 protected:
  void SetUp() override {
    test::GameTest::SetUp();
    fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
  }

  // A few battles a cell keep the test quick; the figures are no less fixed.
  static std::string Balance(bool csv) {
    BalanceOptions options;
    options.csv = csv;
    options.battles = kBattles;
    std::string out;
    std::string err;
    EXPECT_EQ(RunBalance("world", options, out, err), kExitClean);
    EXPECT_EQ(err, "");
    return out;
  }

  // The CSV's lines of one table.
  static std::vector<CsvRow> Rows(const std::string& csv, const std::string& table = "levels") {
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, kCsvHeader);
    std::vector<CsvRow> rows;
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::istringstream fields(line);
      for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
      EXPECT_EQ(cells.size(), kCsvColumns) << line;
      if (cells.size() != kCsvColumns || cells[0] != table) continue;
      rows.push_back({cells[0], cells[1], cells[2], std::stoi(cells[3]), cells[4],
                      std::stoi(cells[6]), std::stoi(cells[7])});
    }
    return rows;
  }

  // The level table's boss table: levels by boss and strategy, "over N" as 0.
  static std::map<std::string, std::vector<int>> BossLevels(const std::string& table) {
    std::map<std::string, std::vector<int>> levels;
    const std::string tail = table.substr(table.find("The least hero level"));
    std::istringstream in(tail.substr(tail.find("| boss")));
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::istringstream fields(line.substr(1));
      for (std::string cell; std::getline(fields, cell, '|');) {
        cells.push_back(cell.substr(cell.find_first_not_of(' ')));
      }
      for (size_t s = 1; s < cells.size(); ++s) {
        levels[cells[0].substr(0, cells[0].find(' '))].push_back(
            cells[s].rfind("over", 0) == 0 ? 0 : std::stoi(cells[s]));
      }
    }
    return levels;
  }
};

TEST_F(WorldBalanceTest, SameWorldGivesTheSameTableUpToTheLevelTheBossesNeed) {
  const std::string csv = Balance(true);
  EXPECT_EQ(Balance(true), csv) << "seeded: the same world gives the same figures";
  const std::string table = Balance(false);
  EXPECT_EQ(Balance(false), table);
  EXPECT_EQ(table.rfind("The way to the bosses in world.\n\nOn easy difficulty, a hero who", 0),
            0u);
  size_t at = 0;
  for (const char* part :
       {"On normal difficulty", "On hard difficulty",
        "Battles in world on normal difficulty: 100 for each foe, hero level and strategy (seed "
        "1), the hero carrying 3 herbs.\n"}) {
    at = table.find(part, at);
    EXPECT_NE(at, std::string::npos) << part;
  }

  // The way to the bosses: each boss on each difficulty, with every strategy.
  const std::vector<CsvRow> arrivals = Rows(csv, "arrival");
  for (const char* difficulty : {"easy", "normal", "hard"}) {
    for (const char* boss : {"Queen", "King"}) {
      SCOPED_TRACE(std::string(difficulty) + " " + boss);
      int strategies = 0;
      for (const CsvRow& row : arrivals) {
        strategies += row.difficulty == difficulty && row.foe == boss;
      }
      EXPECT_EQ(strategies, kStrategyTotal);
    }
  }

  // The example world places only Pawns (its default placement) and its two
  // bosses; each is fought at every level from 1 with every strategy.
  const std::vector<CsvRow> rows = Rows(csv);
  ASSERT_FALSE(rows.empty());
  const int last = rows.back().level;
  ASSERT_EQ(rows.size(), 3u * last * kStrategyTotal);
  size_t i = 0;
  for (const char* foe : {"Pawn", "Queen", "King"}) {
    for (int level = 1; level <= last; ++level) {
      for (const char* strategy : kStrategies) {
        SCOPED_TRACE(std::string(foe) + " " + std::to_string(level) + " " + strategy);
        EXPECT_EQ(rows[i].foe, foe);
        EXPECT_EQ(rows[i].level, level);
        EXPECT_EQ(rows[i].strategy, strategy);
        EXPECT_EQ(rows[i].battles, kBattles);
        ++i;
      }
    }
  }

  // Each boss's least level is the first row where the strategy wins half
  // its fights, and the table ends where the hardest boss is first beaten.
  const std::map<std::string, std::vector<int>> bosses = BossLevels(table);
  ASSERT_EQ(bosses.size(), 2u);
  int need = 0;
  for (const auto& [boss, levels] : bosses) {
    ASSERT_EQ(levels.size(), static_cast<size_t>(kStrategyTotal)) << boss;
    int least = 0;
    for (size_t s = 0; s < levels.size(); ++s) {
      SCOPED_TRACE(boss + " " + kStrategies[s]);
      int first = 0;
      for (const CsvRow& row : rows) {
        if (row.foe == boss && row.strategy == kStrategies[s] && 2 * row.wins >= row.battles) {
          first = row.level;
          break;
        }
      }
      if (levels[s] > 0 && levels[s] <= last) {
        EXPECT_EQ(first, levels[s]);
      }
      if (levels[s] > 0 && (least == 0 || levels[s] < least)) least = levels[s];
    }
    need = std::max(need, least);
  }
  EXPECT_GT(need, 1) << "a fixture whose bosses need levels";
  EXPECT_EQ(last, need);
}

TEST_F(WorldBalanceTest, BossNoLevelBeatsIsPlayedToTheLastLevel) {
  WriteFile("world/Enemy_Info/King_Status_Info.txt", "King 6 Kg 0 0 60000 900 900 12 6 12 0\n");
  const std::vector<CsvRow> rows = Rows(Balance(true));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().level, 99);
  const std::string table = Balance(false);
  EXPECT_EQ(BossLevels(table).at("King"), std::vector<int>(kStrategyTotal, 0));
  EXPECT_NE(table.find("| King  |   over 99 |"), std::string::npos);
}

TEST_F(WorldBalanceTest, FolderThatCannotBeEnteredIsAUsageError) {
  std::string out;
  std::string err;
  EXPECT_EQ(RunBalance("no-such-world", BalanceOptions{}, out, err), kExitUsage);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err,
            "kingsgate-world: cannot enter the folder no-such-world: No such file or "
            "directory\n");
}

}  // namespace
