// What an area transition costs on the terminal: the bytes the presenter
// writes for all its frames and the hero's redraw after them, in each of the
// four directions, next to the bytes of the cells that changed, for each
// measured terminal with the sequences its terminfo entry gives (the name
// table's where this machine has no entry).
#include <benchmark/benchmark.h>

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
    written += RenderScreen(gPresenter, screen);
    ++frames;
  }

  ScreenBuffer previous{};
  size_t changedCells = 0;
  size_t written = 0;
  int frames = 0;
};

// Arguments: the world, the direction, then the terminal.
void BM_TransitionBytes(benchmark::State& state) {
  const char* term = test::kMeasuredTerminals[state.range(2)];
  state.SetLabel(term);
  OpenPresenter(gPresenter);
  SetPresenterAbilities(gPresenter, TerminalAbilitiesOf(term));
  size_t written = 0, changed = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CountingDevice device;
    InstallConsoleDevice(&device);
    test::SetUpCrossing(state.range(0), state.range(1));
    ResizePresenter(gPresenter, kScreenColumns, kScreenRows);
    device.Show();
    device.changedCells = device.written = 0;
    device.frames = 0;
    state.ResumeTiming();
    test::kCrossings[state.range(1)].enter();
    device.Show();  // the hero drawn on the entry edge
    state.PauseTiming();
    written += device.written;
    changed += device.changedCells;
    frames += device.frames - 1;
    InstallConsoleDevice(nullptr);
    state.ResumeTiming();
  }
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
