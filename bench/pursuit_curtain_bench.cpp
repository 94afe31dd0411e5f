// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Real-time pace of an enemy's pursuit with both phases and of a curtain wipe:
// both are set by their pauses, so the console device here really sleeps.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/device.h"
#include "effects/curtains.h"
#include "frame/game_state.h"
#include "pursuit/enemy_pursuit.h"
#include "world/world_grid.h"

namespace {

// No keyboard and no presenting, but pauses that take their full time.
class SleepingDevice final : public ConsoleDevice {
 public:
  void SleepMilliseconds(int milliseconds) override {
    timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
    while (nanosleep(&pause, &pause) != 0) {
    }
  }
};

// The enemy two steps right and two rows below the hero on an open grid, so
// both phases run and both steps are taken.
void BM_PursueHeroBothPhases(benchmark::State& state) {
  ResetGameState();
  SleepingDevice device;
  InstallConsoleDevice(&device);
  std::memset(gWorldGrid, kFreeCell, sizeof gWorldGrid);
  gHero.area = 5;
  gHero.x = 26;
  gHero.y = 8;
  EnemyRecord enemy{};
  std::memcpy(enemy.symbol, "\x81\xa3", 3);
  int steps = 0;
  for (auto _ : state) {
    enemy.x = 30;
    enemy.y = 10;
    PursueHero(enemy);
    steps += (30 - enemy.x) / 2 + (10 - enemy.y);
  }
  state.counters["steps_per_call"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
  InstallConsoleDevice(nullptr);
  ResetGameState();
}
BENCHMARK(BM_PursueHeroBothPhases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_CurtainWipe(benchmark::State& state) {
  ResetGameState();
  SleepingDevice device;
  InstallConsoleDevice(&device);
  const bool closing = state.range(0) != 0;
  for (auto _ : state) {
    if (closing) {
      CloseCurtain();
    } else {
      OpenCurtain();
    }
  }
  state.SetLabel(closing ? "close" : "open");
  InstallConsoleDevice(nullptr);
  ResetGameState();
}
BENCHMARK(BM_CurtainWipe)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
