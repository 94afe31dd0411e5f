// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What an area transition costs on the terminal: the bytes the presenter
// writes for all its frames and the hero's redraw after them, in each of the
// four directions, next to the bytes of the cells that changed, for each
// measured terminal with the sequences its terminfo entry gives (the name
// table's where this machine has no entry); the label carries a hash of the
// bytes, so a change that should not alter them can show it did not.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/device.h"
#include "console/screen_buffer.h"
#include "protocol/presenter.h"
#include "support/transition_crossings.h"
#include "terminal/terminfo.h"
#include "transition_arguments.h"

namespace {

Presenter gPresenter;

// Presents every frame through a real presenter and tallies what changed.
class CountingDevice final : public ConsoleDevice {
 public:
  void SleepMilliseconds(int) override { Show(); }
  void EndFrame(int) override { Show(); }
  void Show() {
    const ScreenBuffer& screen = EmulatedScreen();
    for (int y = 0; y < kScreenRows; ++y) {
      for (int x = 0; x < kScreenColumns; ++x) {
        // One byte of Shift_JIS text per changed cell.
        if (CellsDiffer(screen.cells[y][x], previous.cells[y][x])) ++changedCells;
      }
    }
    previous = screen;
    const size_t n = RenderScreen(gPresenter, screen);
    for (size_t i = 0; i < n; ++i) {
      hash = (hash ^ static_cast<uint8_t>(gPresenter.out[i])) * kFnvPrime;
    }
    written += n;
    ++frames;
  }

  // FNV-1a of every byte written since the last reset: the same figure
  // before and after a change shows the terminal got the very same bytes.
  static constexpr uint32_t kFnvOffset = 2166136261u;
  static constexpr uint32_t kFnvPrime = 16777619u;
  uint32_t hash = kFnvOffset;

  ScreenBuffer previous{};
  size_t changedCells = 0;
  size_t written = 0;
  int frames = 0;
};

// Arguments: the world, the direction, then the terminal.
void BM_TransitionBytes(benchmark::State& state) {
  const char* term = test::kMeasuredTerminals[state.range(2)];
  OpenPresenter(gPresenter);
  SetPresenterAbilities(gPresenter, TerminalAbilitiesOf(term));
  size_t written = 0, changed = 0;
  int frames = 0;
  uint32_t hash = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CountingDevice device;
    InstallConsoleDevice(&device);
    test::SetUpCrossing(state.range(0), state.range(1));
    ResizePresenter(gPresenter, kScreenColumns, kScreenRows);
    device.Show();
    device.changedCells = device.written = 0;
    device.frames = 0;
    device.hash = CountingDevice::kFnvOffset;
    state.ResumeTiming();
    test::kCrossings[state.range(1)].enter();
    device.Show();  // the hero drawn on the entry edge
    state.PauseTiming();
    written += device.written;
    changed += device.changedCells;
    frames += device.frames - 1;
    hash = device.hash;  // every iteration writes the same bytes
    InstallConsoleDevice(nullptr);
    state.ResumeTiming();
  }
  char label[64];
  std::snprintf(label, sizeof label, "%s fnv1a:%08x", term, hash);
  state.SetLabel(label);
  using benchmark::Counter;
  state.counters["bytes_written"] = Counter(written, Counter::kAvgIterations);
  state.counters["cell_bytes_changed"] = Counter(changed, Counter::kAvgIterations);
  state.counters["frames"] = Counter(frames, Counter::kAvgIterations);
}
BENCHMARK(BM_TransitionBytes)
    ->Apply(TransitionArguments)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10);

}  // namespace
