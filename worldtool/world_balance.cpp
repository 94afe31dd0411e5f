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
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A share as a whole percentage, rounded.
std::string Percent(int part, int whole) {
  return whole > 0 ? Format("%.0f%%", 100.0 * part / whole) : "-";
}

// A table whose columns line up in a terminal and which Markdown also reads:
// each cell padded to its column's width, numbers to the right.
class Table {
 public:
  explicit Table(std::vector<bool> rightAligned) : right_(std::move(rightAligned)) {}

  void Add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

  std::string Text() const {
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
      const std::string pad(widths[c] - row[c].size(), ' ');
      line += " " + (right_[c] ? pad + row[c] : row[c] + pad) + " |";
    }
    return line + "\n";
  }

  std::string Rule(const std::vector<size_t>& widths) const {
    std::string line = "|";
    for (size_t c = 0; c < widths.size(); ++c) {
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
  std::string cell =
      Percent(row.wins, row.battles) + " " + Format("%.1ft", row.meanTurns) + " " +
      (row.wins > 0 && row.heroMaxHp > 0 ? Format("%.0f%%", 100.0 * row.meanHpLeft / row.heroMaxHp)
                                         : "-");
  if (row.escapes > 0) cell += ", " + Percent(row.escapes, row.battles) + " fled";
  if (row.stalemates > 0) cell += ", " + Percent(row.stalemates, row.battles) + " undecided";
  return cell;
}

std::vector<bool> StrategyColumns(std::vector<bool> first, bool right) {
  first.insert(first.end(), kStrategyCount, right);
  return first;
}

std::vector<std::string> StrategyHeader(std::vector<std::string> first) {
  for (int s = 0; s < kStrategyCount; ++s) first.push_back(StrategyName(Strategy(s)));
  return first;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------

int LevelTheBossesNeed(const SimulationResult& result) {
  int need = 0;
  for (size_t i = 0; i < result.bosses.size(); i += kStrategyCount) {
    int least = 0;
    for (size_t s = i; s < i + kStrategyCount && s < result.bosses.size(); ++s) {
      const int level = result.bosses[s].level;
      if (level > 0 && (least == 0 || level < least)) least = level;
    }
    if (least == 0) return 0;
    need = std::max(need, least);
  }
  return need;
}

std::string BalanceTable(const SimulationResult& result, const SimulationSettings& settings,
                         const std::string& world) {
  std::string text = "Battles in " + ShowText(world) + ": " + std::to_string(settings.battles) +
                     " for each foe, hero level and strategy (seed " +
                     std::to_string(settings.seed) +
                     ").\nEach cell: battles won, turns a battle took, the hero's hit points "
                     "left after a win (of his most).\n\n";
  Table foes(StrategyColumns({false, true, true}, false));
  foes.Add(StrategyHeader({"foe", "Lv", "hero HP"}));
  for (size_t i = 0; i + kStrategyCount <= result.rows.size(); i += kStrategyCount) {
    const SimulationRow& first = result.rows[i];
    std::vector<std::string> row = {kEnemyKindNames[first.kind], std::to_string(first.level),
                                    std::to_string(first.heroMaxHp)};
    for (int s = 0; s < kStrategyCount; ++s) row.push_back(Cell(result.rows[i + s]));
    foes.Add(row);
  }
  text += foes.Text();
  if (result.bosses.empty()) return text + "\nThe world places no boss.\n";

  int last = 0;
  for (const SimulationRow& row : result.rows) last = std::max(last, static_cast<int>(row.level));
  text += "\nThe least hero level at which each strategy wins half its fights:\n\n";
  Table bosses(StrategyColumns({false}, true));
  bosses.Add(StrategyHeader({"boss"}));
  for (size_t i = 0; i + kStrategyCount <= result.bosses.size(); i += kStrategyCount) {
    std::vector<std::string> row = {kEnemyKindNames[result.bosses[i].kind]};
    for (int s = 0; s < kStrategyCount; ++s) {
      const int level = result.bosses[i + s].level;
      row.push_back(level > 0 ? std::to_string(level) : "over " + std::to_string(last));
    }
    bosses.Add(row);
  }
  return text + bosses.Text();
}

std::string BalanceCsv(const SimulationResult& result) {
  std::string text =
      "foe,level,strategy,hero_max_hp,battles,wins,escapes,losses,undecided,win_rate,mean_turns,"
      "mean_hp_left\n";
  for (const SimulationRow& row : result.rows) {
    text += std::string(kEnemyKindNames[row.kind]) + "," + std::to_string(row.level) + "," +
            StrategyName(row.strategy) + "," + std::to_string(row.heroMaxHp) + "," +
            std::to_string(row.battles) + "," + std::to_string(row.wins) + "," +
            std::to_string(row.escapes) + "," + std::to_string(row.losses) + "," +
            std::to_string(row.stalemates) + "," + Format("%.4f", row.winRate) + "," +
            Format("%.2f", row.meanTurns) + "," + Format("%.1f", row.meanHpLeft) + "\n";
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
  if (report.Errors() > 0) {
    err += "kingsgate-world: " + ShowText(folder) + " has " + Counted(report.Errors(), "error") +
           " (see kingsgate-world check); its battles are played as the game would load it\n";
  }
  // The simulation reads the adventure's placements from the working
  // directory, as the adventure does.
  InsideFolder inside(folder);
  if (!inside.Entered()) {
    err +=
        "kingsgate-world: cannot enter the folder " + ShowText(folder) + ": " + inside.Why() + "\n";
    return kExitUsage;
  }
  SimulationSettings settings;
  settings.maxLevel = kFirstBalanceLevels;
  settings.battles = options.battles;
  SimulationResult result = SimulateBattles(settings);
  int need = LevelTheBossesNeed(result);
  if (need == 0 && !result.bosses.empty()) {
    settings.maxLevel = kMaxLevel;
    result = SimulateBattles(settings);
    need = LevelTheBossesNeed(result);
  }
  // Down to the level the bosses need, or the world's hero's own when he
  // starts past it.
  if (need > 0 && !result.rows.empty()) {
    const int last = std::max(need, static_cast<int>(result.rows.front().level));
    std::erase_if(result.rows, [last](const SimulationRow& row) { return row.level > last; });
  }
  out += options.csv ? BalanceCsv(result) : BalanceTable(result, settings, folder);
  return kExitClean;
}
