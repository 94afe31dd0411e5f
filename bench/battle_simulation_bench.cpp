// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's battles on the shipped world, played by the battle
// simulation: the time the way to the bosses takes on each difficulty and a
// full level table, and the tables docs/adventure.md shows, printed once
// after the timing as kingsgate-world balance prints them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "adventure/battle_simulation.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "frame/game_state.h"
#include "world/map_files.h"
#if KINGSGATE_BENCH_TABLES
#include "worldtool/world_balance.h"
#endif

namespace {

constexpr int kMaxLevel = 14;
constexpr int kBattles = 2000;

bool LoadShippedWorld() {
  ResetGameState();
  std::filesystem::current_path(KINGSGATE_SHIPPED_WORLD_DIR);
  LoadMap(kFirstMap);
  return LoadHeroStatus() == 1 && LoadEnemyTemplates() == 1 && LoadAbilities() == 1;
}

void BM_BattleSimulation(benchmark::State& state) {
  const std::filesystem::path previous = std::filesystem::current_path();
  if (!LoadShippedWorld()) {
    state.SkipWithError("the shipped world does not load");
    std::filesystem::current_path(previous);
    return;
  }
  std::vector<ArrivalSettings> arrivalSettings;
  for (int d = 0; d < kDifficultyCount; ++d) {
    ArrivalSettings arrival;
    arrival.battles = kBattles;
    arrival.difficulty = static_cast<Difficulty>(d);
    arrivalSettings.push_back(arrival);
  }
  SimulationSettings settings;
  settings.maxLevel = kMaxLevel;
  settings.battles = kBattles;
  std::vector<ArrivalResult> arrivals;
  SimulationResult result;
  for (auto _ : state) {
    arrivals.clear();
    for (const ArrivalSettings& arrival : arrivalSettings) {
      arrivals.push_back(SimulateArrivals(arrival));
    }
    result = SimulateBattles(settings);
    benchmark::DoNotOptimize(result.rows.data());
  }
  long long battles = static_cast<long long>(result.rows.size()) * kBattles;
  for (const ArrivalResult& arrival : arrivals) {
    battles += static_cast<long long>(arrival.bosses.size() + arrival.foes.size()) *
               kStrategyCount * kBattles;
  }
  state.counters["battles"] = static_cast<double>(battles);
  std::filesystem::current_path(previous);
  ResetGameState();
#if KINGSGATE_BENCH_TABLES
  std::string text = "\n";
  for (size_t d = 0; d < arrivals.size(); ++d) {
    text += ArrivalTables(arrivals[d], arrivalSettings[d]) + "\n";
  }
  text += BalanceTable(result, settings, "the shipped world");
  std::fputs(text.c_str(), stdout);
#endif
}
BENCHMARK(BM_BattleSimulation)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
