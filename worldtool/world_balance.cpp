// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Playing a world's battles and printing how its foes measure up.
#include "worldtool/world_balance.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "adventure/adventure_battle.h"
#include "characters/enemies.h"
#include "console/shown_text.h"
#include "worldtool/report.h"
#include "worldtool/world_check.h"
#include "worldtool/world_load.h"

namespace {

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

std::string Format(const char* format, double value) {
  // `format` must take exactly one double. The buffer holds 31 characters and the ending zero;
  // snprintf cuts anything longer rather than writing past it.
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A share as a whole percentage, rounded.
std::string Percent(int part, int whole) {
  // The 100.0 makes the division a floating one: 2 of 3 gives 66.67 and prints "67%", where whole
  // numbers would cut it to 66. With nothing to divide by, a dash stands in for the share.
  return whole > 0 ? Format("%.0f%%", 100.0 * part / whole) : "-";
}

// A table whose columns line up in a terminal and which Markdown also reads:
// each cell padded to its column's width, numbers to the right.
class Table {
 public:
  // The alignment list also fixes the number of columns: widths are kept for that many, so no row
  // added later may have more cells than it.
  explicit Table(std::vector<bool> rightAligned) : right_(std::move(rightAligned)) {}

  // The first row added is taken as the header, since Text() draws the rule right below it; add
  // the headings before the data.
  void Add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

  std::string Text() const {
    // Widths have to be known for every row before the first one is drawn, hence two passes. They
    // count bytes, which match terminal columns as long as the cells are ASCII.
    std::vector<size_t> widths(right_.size(), 0);
    for (const auto& row : rows_) {
      for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text;
    for (size_t r = 0; r < rows_.size(); ++r) {
      text += Line(rows_[r], widths);
      if (r == 0) text += Rule(widths);
    }
    return text;
  }

 private:
  std::string Line(const std::vector<std::string>& row, const std::vector<size_t>& widths) const {
    std::string line = "|";
    for (size_t c = 0; c < row.size(); ++c) {
      // The subtraction cannot wrap below zero, because Text() took each width as the largest cell
      // in that column, this row's included.
      const std::string pad(widths[c] - row[c].size(), ' ');
      line += " " + (right_[c] ? pad + row[c] : row[c] + pad) + " |";
    }
    return line + "\n";
  }

  std::string Rule(const std::vector<size_t>& widths) const {
    std::string line = "|";
    for (size_t c = 0; c < widths.size(); ++c) {
      // A cell is drawn with a blank on both sides, so its rule is two characters wider than the
      // text: a width of 3 gives four dashes and then "-" or ":". The closing colon is Markdown's
      // mark for a right-aligned column.
      line += std::string(widths[c] + 1, '-') + (right_[c] ? ":|" : "-|");
    }
    return line + "\n";
  }

  std::vector<bool> right_;
  std::vector<std::vector<std::string>> rows_;
};

// One strategy against one foe at one level: battles won, the turns a battle
// took, and the hit points left after a win as a share of the hero's most;
// then the battles fled and those no one won, where there were any.
std::string Cell(const SimulationRow& row) {
  // Three wins in 4 battles, 6.3 turns on average and a share of 0.4 give "75% 6.3t 40%". Without
  // a win there are no hit points to average, so the last part is a dash.
  std::string cell = Percent(row.wins, row.battles) + " " + Format("%.1ft", row.meanTurns) + " " +
                     (row.wins > 0 ? Format("%.0f%%", 100.0 * row.hpShare) : "-");
  // Below 0.05 the one decimal would print as "0.0 herbs", so the part is left out.
  if (row.meanHerbs >= 0.05) cell += ", " + Format("%.1f", row.meanHerbs) + " herbs";
  // Tested on the count and not on the rounded share: a single escape in 1000 battles still shows,
  // as "0% fled".
  if (row.escapes > 0) cell += ", " + Percent(row.escapes, row.battles) + " fled";
  if (row.stalemates > 0) cell += ", " + Percent(row.stalemates, row.battles) + " undecided";
  return cell;
}

// The best strategy's name, or "-" when none wins a fight.
std::string BestName(const SimulationRow (&strategies)[kStrategyCount], Strategy best) {
  // `best` is used as an index, so the array must hold its rows in the order of the Strategy
  // values. The wins are looked at because a best strategy is named even for a fight that none of
  // them wins.
  return strategies[static_cast<int>(best)].wins > 0 ? StrategyName(best) : "-";
}

// A level and the range it spans, "8 (7-9)".
std::string LevelRange(const ArrivalRow& row) {
  std::string text = std::to_string(row.level);
  // When the lowest and highest levels are the same, the level stands alone, as "8".
  if (row.lowest != row.highest) {
    text += " (" + std::to_string(row.lowest) + "-" + std::to_string(row.highest) + ")";
  }
  return text;
}

// One line of the CSV. The order of the fields must stay that of the header in BalanceCsv, so a
// column is added in both places. Fields are joined without quotes, so no name put in here may
// hold a comma.
std::string CsvLine(const std::string& table, Difficulty difficulty, const SimulationRow& row,
                    int lowest, int highest, double share, int herbs, const std::string& best) {
  return table + "," + kDifficulties[static_cast<int>(difficulty)].name + "," +
         kEnemyKindNames[row.kind] + "," + std::to_string(row.level) + "," +
         StrategyName(row.strategy) + "," + std::to_string(row.heroMaxHp) + "," +
         std::to_string(row.battles) + "," + std::to_string(row.wins) + "," +
         std::to_string(row.escapes) + "," + std::to_string(row.losses) + "," +
         std::to_string(row.stalemates) + "," + Format("%.4f", row.winRate) + "," +
         Format("%.2f", row.meanTurns) + "," + Format("%.1f", row.meanHpLeft) + "," +
         Format("%.2f", row.meanHerbs) + "," + std::to_string(lowest) + "," +
         std::to_string(highest) + "," + Format("%.3f", share) + "," + std::to_string(herbs) + "," +
         best + "\n";
}

// Appends one column for each strategy, all aligned alike, to a table's own first columns. It goes
// with StrategyHeader, which adds as many headings; a column wanted after the strategies is pushed
// by the caller to both lists.
std::vector<bool> StrategyColumns(std::vector<bool> first, bool right) {
  first.insert(first.end(), kStrategyCount, right);
  return first;
}

// Headings come in the order of the Strategy values, the same order in which the tables read the
// rows of a group, so each cell lands under its own strategy.
std::vector<std::string> StrategyHeader(std::vector<std::string> first) {
  for (int s = 0; s < kStrategyCount; ++s) first.push_back(StrategyName(Strategy(s)));
  return first;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------

int LevelTheBossesNeed(const SimulationResult& result) {
  // The largest, over the bosses, of the smallest level any strategy needs. If one boss falls at
  // levels 9 and 7 and another at 12 and 10, the least are 7 and 10 and the answer is 10.
  int need = 0;
  for (size_t i = 0; i < result.bosses.size(); i += kStrategyCount) {
    // Each boss has kStrategyCount rows in a run, one for each strategy. Zero means no level found
    // yet, which is why it is tested before the comparison.
    int least = 0;
    for (size_t s = i; s < i + kStrategyCount && s < result.bosses.size(); ++s) {
      const int level = result.bosses[s].level;
      if (level > 0 && (least == 0 || level < least)) least = level;
    }
    // One boss that no strategy beats settles the answer, whatever the others need.
    if (least == 0) return 0;
    need = std::max(need, least);
  }
  return need;
}

std::string BalanceTable(const SimulationResult& result, const SimulationSettings& settings,
                         const std::string& world) {
  std::string text = "Battles in " + ShowText(world) + " on " +
                     kDifficulties[static_cast<int>(settings.difficulty)].name +
                     " difficulty: " + std::to_string(settings.battles) +
                     " for each foe, hero level and strategy (seed " +
                     std::to_string(settings.seed) + "), the hero carrying " +
                     std::to_string(settings.herbs) +
                     " herbs.\nEach cell: battles won, turns a battle took, the hero's hit "
                     "points left after a win (of his most), the herbs eaten.\n\n";
  std::vector<bool> foeColumns = StrategyColumns({false, true, true}, false);
  foeColumns.push_back(false);
  Table foes(foeColumns);
  foes.Add(StrategyHeader({"foe", "Lv", "hero HP"}));
  // Rows are read in groups of kStrategyCount, one group for each foe and level. The bound is on
  // the group's end, so an incomplete group at the end is left out instead of being read past the
  // vector.
  for (size_t i = 0; i + kStrategyCount <= result.rows.size(); i += kStrategyCount) {
    // Foe, level and hero's hit points are the same across a group, so its first row speaks for
    // all of them.
    const SimulationRow& first = result.rows[i];
    std::vector<std::string> row = {kEnemyKindNames[first.kind], std::to_string(first.level),
                                    std::to_string(first.heroMaxHp)};
    for (int s = 0; s < kStrategyCount; ++s) row.push_back(Cell(result.rows[i + s]));
    foes.Add(row);
  }
  text += foes.Text();
  if (result.bosses.empty()) return text + "\nThe world places no boss.\n";

  // The highest level among the rows handed in, used below as the bound for strategies that did
  // not manage it.
  int last = 0;
  for (const SimulationRow& row : result.rows) last = std::max(last, static_cast<int>(row.level));
  text += "\nThe least hero level at which each strategy wins half its fights:\n\n";
  Table bosses(StrategyColumns({false}, true));
  bosses.Add(StrategyHeader({"boss"}));
  for (size_t i = 0; i + kStrategyCount <= result.bosses.size(); i += kStrategyCount) {
    std::vector<std::string> row = {kEnemyKindNames[result.bosses[i].kind]};
    for (int s = 0; s < kStrategyCount; ++s) {
      const int level = result.bosses[i + s].level;
      // A level of 0 means the strategy never won half its fights, so the cell gives a bound
      // instead: "over 20" when the rows end at level 20.
      row.push_back(level > 0 ? std::to_string(level) : "over " + std::to_string(last));
    }
    bosses.Add(row);
  }
  return text + bosses.Text();
}

std::string ArrivalTables(const ArrivalResult& result, const ArrivalSettings& settings) {
  const char* difficulty = kDifficulties[static_cast<int>(settings.difficulty)].name;
  // The explicit std::string is needed: two plain character pointers cannot be joined with +.
  std::string text = std::string("On ") + difficulty + " difficulty, a hero who fights every foe " +
                     "on his way (" + std::to_string(result.runs) + " runs, seeds 1 to " +
                     std::to_string(result.runs) + ") arrives at each boss with\n";
  // The sentence begun above is finished in one of two ways, here or with "these levels" below, so
  // the three texts have to be changed together.
  if (result.bosses.empty()) return text + "no boss he can reach.\n";
  text += "these levels (most runs, and the range); " + std::to_string(settings.battles) +
          " battles a cell, HP full, the herbs he found:\n\n";
  std::vector<bool> bossColumns = StrategyColumns({false, false, true}, false);
  // The column for the best strategy's name, matched by the "best" heading and by the last cell of
  // each row.
  bossColumns.push_back(false);
  Table bosses(bossColumns);
  std::vector<std::string> header = StrategyHeader({"boss", "arrives at Lv", "herbs"});
  header.push_back("best");
  bosses.Add(header);
  for (const ArrivalRow& row : result.bosses) {
    std::vector<std::string> cells = {kEnemyKindNames[row.kind], LevelRange(row),
                                      std::to_string(row.herbs)};
    for (const SimulationRow& strategy : row.strategies) cells.push_back(Cell(strategy));
    cells.push_back(BestName(row.strategies, row.best));
    bosses.Add(cells);
  }
  text += bosses.Text();
  // A way without lesser foes ends after the boss table, with no empty second one.
  if (result.foes.empty()) return text;
  text += "\nThe lesser foes at the levels he meets them (the share of their meetings):\n\n";
  std::vector<bool> foeColumns = StrategyColumns({false, true, true}, false);
  foeColumns.push_back(false);
  Table foes(foeColumns);
  std::vector<std::string> foeHeader = StrategyHeader({"foe", "Lv", "met"});
  foeHeader.push_back("best");
  foes.Add(foeHeader);
  for (const ArrivalRow& row : result.foes) {
    // A lesser foe has a row for each level it is met at, so the level is given without a range,
    // and the share says how much those meetings count: 0.25 prints as "25%".
    std::vector<std::string> cells = {kEnemyKindNames[row.kind], std::to_string(row.level),
                                      Format("%.0f%%", 100.0 * row.share)};
    for (const SimulationRow& strategy : row.strategies) cells.push_back(Cell(strategy));
    cells.push_back(BestName(row.strategies, row.best));
    foes.Add(cells);
  }
  return text + foes.Text();
}

std::string BalanceCsv(const std::vector<ArrivalResult>& arrivals,
                       const std::vector<ArrivalSettings>& settings, const SimulationResult& result,
                       const SimulationSettings& levels) {
  std::string text =
      "table,difficulty,foe,level,strategy,hero_max_hp,battles,wins,escapes,losses,undecided,"
      "win_rate,mean_turns,mean_hp_left,mean_herbs,lowest,highest,share,herbs_carried,best\n";
  // Arrivals and settings belong together by index, one pair for each difficulty. Stopping at the
  // shorter list keeps both reads in range.
  for (size_t d = 0; d < arrivals.size() && d < settings.size(); ++d) {
    // Bosses and lesser foes share one row type, so both go through the same loop; the list holds
    // pointers because it cannot hold references.
    for (const auto* rows : {&arrivals[d].bosses, &arrivals[d].foes}) {
      for (const ArrivalRow& row : *rows) {
        for (const SimulationRow& strategy : row.strategies) {
          // The range, share, herbs and best name belong to the whole row and are repeated on each
          // strategy's line, so that every line can be sorted or filtered by itself.
          text += CsvLine("arrival", settings[d].difficulty, strategy, row.lowest, row.highest,
                          row.share, row.herbs, BestName(row.strategies, row.best));
        }
      }
    }
  }
  for (size_t i = 0; i + kStrategyCount <= result.rows.size(); i += kStrategyCount) {
    // The level rows lie flat in a vector, while BestName takes an array of exactly
    // kStrategyCount, so each group is copied into one first.
    SimulationRow group[kStrategyCount];
    for (int s = 0; s < kStrategyCount; ++s) group[s] = result.rows[i + s];
    const std::string best = BestName(group, BestStrategy(group));
    for (const SimulationRow& row : group) {
      // These battles are fought at one set level, so the lowest and highest are that level and
      // the share is the whole, 1.0.
      text +=
          CsvLine("levels", levels.difficulty, row, row.level, row.level, 1.0, levels.herbs, best);
    }
  }
  return text;
}

// ---------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------

int RunBalance(const std::string& folder, const BalanceOptions& options, std::string& out,
               std::string& err) {
  Report report;
  WorldFacts facts;
  if (!LoadWorld({folder}, facts, report, err)) return kExitUsage;
  // The simulation reads the adventure's placements itself, as the
  // adventure does: never through a link the check refused.
  if (facts.linkRefused) {
    err += "kingsgate-world: " + ShowText(folder) +
           " has a link that leads out of it, round in a loop or to nothing (see "
           "kingsgate-world check); its battles are not played\n";
    return kExitErrors;
  }
  // Other errors in the world only add this note; the battles are still played and the exit status
  // does not change for them.
  if (report.Errors() > 0) {
    err += "kingsgate-world: " + ShowText(folder) + " has " + Counted(report.Errors(), "error") +
           " (see kingsgate-world check); its battles are played as the game would load it\n";
  }
  // The simulation reads the adventure's placements from the working
  // directory, as the adventure does.
  InsideFolder inside(folder);
  // This has to succeed before the first simulation below, or placements would be read from
  // whatever folder the tool was started in.
  if (!inside.Entered()) {
    err +=
        "kingsgate-world: cannot enter the folder " + ShowText(folder) + ": " + inside.Why() + "\n";
    return kExitUsage;
  }
  std::vector<ArrivalResult> arrivals;
  std::vector<ArrivalSettings> arrivalSettings;
  for (int d = 0; d < kDifficultyCount; ++d) {
    ArrivalSettings arrival;
    arrival.runs = options.runs;
    arrival.battles = options.battles;
    arrival.difficulty = static_cast<Difficulty>(d);
    // Both lists grow in the same pass, which keeps result and settings at the same index for the
    // tables and the CSV.
    arrivals.push_back(SimulateArrivals(arrival));
    arrivalSettings.push_back(arrival);
  }
  SimulationSettings settings;
  settings.maxLevel = kFirstBalanceLevels;
  settings.battles = options.battles;
  SimulationResult result = SimulateBattles(settings);
  int need = LevelTheBossesNeed(result);
  // A need of 0 can also mean a world without bosses, where more levels would tell nothing; only a
  // boss left unbeaten calls for the longer run. That run replaces the first result entirely.
  if (need == 0 && !result.bosses.empty()) {
    settings.maxLevel = kMaxLevel;
    result = SimulateBattles(settings);
    need = LevelTheBossesNeed(result);
  }
  // Down to the level the bosses need, or the world's hero's own when he
  // starts past it.
  if (need > 0 && !result.rows.empty()) {
    // With a need of 12 and a first row at level 1, rows above 12 go. With a hero starting at 15,
    // the limit is 15, since a limit of 12 would leave no rows at all.
    const int last = std::max(need, static_cast<int>(result.rows.front().level));
    // The strategies of a group share a level, so whole groups are removed and the tables can
    // still step by kStrategyCount. The boss rows are not touched. If the need is still 0, nothing
    // is trimmed.
    std::erase_if(result.rows, [last](const SimulationRow& row) { return row.level > last; });
  }
  // The CSV leaves before any heading is written, so that its column names are the first line this
  // command adds to `out`.
  if (options.csv) {
    out += BalanceCsv(arrivals, arrivalSettings, result, settings);
    return kExitClean;
  }
  out += "The way to the bosses in " + ShowText(folder) + ".\n\n";
  for (size_t d = 0; d < arrivals.size(); ++d) {
    out += ArrivalTables(arrivals[d], arrivalSettings[d]) + "\n";
  }
  out += BalanceTable(result, settings, folder);
  return kExitClean;
}
