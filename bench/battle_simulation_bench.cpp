// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's battles on the shipped world, played by the battle
// simulation with its four strategies: the time a full run takes, and the
// strategy table docs/adventure.md shows, printed once after the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "adventure/battle_simulation.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "frame/game_state.h"
#include "world/map_files.h"

namespace {

constexpr int kMaxLevel = 20;
constexpr int kBattles = 2000;

// The six kinds as the guide names them.
constexpr const char* kKindNames[kEnemyKindCount] = {"Pawn", "Knight", "Bishop",
                                                     "Rook", "Queen",  "King"};

bool LoadShippedWorld() {
  ResetGameState();
  std::filesystem::current_path(KINGSGATE_SHIPPED_WORLD_DIR);
  LoadMap(kFirstMap);
  return LoadHeroStatus() == 1 && LoadEnemyTemplates() == 1 && LoadAbilities() == 1;
}

int Percent(int part, int whole) { return whole > 0 ? (200 * part + whole) / (2 * whole) : 0; }

// One cell: wins, the turns a battle took and the hit points left after a
// win as a share of the maximum; a strategy that escapes says how often.
std::string Cell(const SimulationRow& row) {
  char text[64];
  const int hpShare = row.wins > 0 && row.heroMaxHp > 0
                          ? static_cast<int>(100 * row.meanHpLeft / row.heroMaxHp + 0.5)
                          : 0;
  int n = std::snprintf(text, sizeof text, "%d%% %.1ft %d%%", Percent(row.wins, row.battles),
                        row.meanTurns, hpShare);
  if (row.escapes > 0 && n > 0) {
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " (%d%% away)",
                  Percent(row.escapes, row.battles));
  }
  return text;
}

void PrintTable(const SimulationResult& result) {
  std::printf("\nBattles on the shipped world, %d a cell: wins, turns, HP left after a win\n\n",
              kBattles);
  std::printf("| foe | Lv |");
  for (int s = 0; s < kStrategyCount; ++s) std::printf(" %s |", StrategyName(Strategy(s)));
  std::printf("\n|---|---|");
  for (int s = 0; s < kStrategyCount; ++s) std::printf("---|");
  std::printf("\n");
  for (size_t i = 0; i + kStrategyCount <= result.rows.size(); i += kStrategyCount) {
    const SimulationRow& first = result.rows[i];
    std::printf("| %s | %d |", kKindNames[first.kind], first.level);
    for (int s = 0; s < kStrategyCount; ++s) std::printf(" %s |", Cell(result.rows[i + s]).c_str());
    std::printf("\n");
  }
  std::printf("\nThe least level from which a strategy wins half its fights\n\n| boss |");
  for (int s = 0; s < kStrategyCount; ++s) std::printf(" %s |", StrategyName(Strategy(s)));
  std::printf("\n|---|");
  for (int s = 0; s < kStrategyCount; ++s) std::printf("---|");
  for (size_t i = 0; i < result.bosses.size(); ++i) {
    const BossThreshold& boss = result.bosses[i];
    if (i % kStrategyCount == 0) std::printf("\n| %s |", kKindNames[boss.kind]);
    if (boss.level > 0) {
      std::printf(" %d |", boss.level);
    } else {
      std::printf(" over %d |", kMaxLevel);
    }
  }
  std::printf("\n\n");
}

void BM_BattleSimulation(benchmark::State& state) {
  const std::filesystem::path previous = std::filesystem::current_path();
  if (!LoadShippedWorld()) {
    state.SkipWithError("the shipped world does not load");
    std::filesystem::current_path(previous);
    return;
  }
  SimulationSettings settings;
  settings.maxLevel = kMaxLevel;
  settings.battles = kBattles;
  SimulationResult result;
  for (auto _ : state) {
    result = SimulateBattles(settings);
    benchmark::DoNotOptimize(result.rows.data());
  }
  state.counters["battles"] = static_cast<double>(result.rows.size()) * kBattles;
  std::filesystem::current_path(previous);
  ResetGameState();
  PrintTable(result);
}
BENCHMARK(BM_BattleSimulation)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
