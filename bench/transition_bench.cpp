// What a horizontal transition costs on the terminal: the bytes the presenter
// writes for its 60 frames, next to the bytes of the cells that changed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "characters/hero.h"
#include "console/console.h"
#include "console/device.h"
#include "console/screen_buffer.h"
#include "exploration/area_transitions.h"
#include "frame/game_state.h"
#include "frame/startup.h"
#include "terminal/presenter.h"

namespace {

Presenter gPresenter;

// Presents every frame through a real presenter and tallies what changed.
class CountingDevice final : public ConsoleDevice {
 public:
  void SleepMilliseconds(int) override { Show(); }
  void EndFrame() override { Show(); }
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

// Argument 0: the sparse test world; 1: the shipped world, dense with walls.
void EnterWorld(int64_t which) {
  const char* folder =
      which == 0 ? KINGSGATE_SOURCE_DIR "/tests/fixtures/e2e_world" : KINGSGATE_SOURCE_DIR "/data";
  if (chdir(folder) != 0) std::abort();
}

void BM_HorizontalTransitionBytes(benchmark::State& state) {
  EnterWorld(state.range(0));
  OpenPresenter(gPresenter, "UTF-8");
  size_t written = 0, changed = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetGameState();
    CountingDevice device;
    InstallConsoleDevice(&device);
    StartUp();
    ResizePresenter(gPresenter, 80, 25);
    device.Show();
    device.changedCells = device.written = 0;
    device.frames = 0;
    gHero.x = 57;
    gHero.y = 12;
    state.ResumeTiming();
    EnterAreaRight();
    state.PauseTiming();
    written += device.written;
    changed += device.changedCells;
    frames += device.frames;
    InstallConsoleDevice(nullptr);
    state.ResumeTiming();
  }
  using benchmark::Counter;
  state.counters["bytes_written"] = Counter(written, Counter::kAvgIterations);
  state.counters["cell_bytes_changed"] = Counter(changed, Counter::kAvgIterations);
  state.counters["frames"] = Counter(frames, Counter::kAvgIterations);
  ClosePresenter(gPresenter);
}
BENCHMARK(BM_HorizontalTransitionBytes)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

}  // namespace
