// What an area transition costs on the terminal: the bytes the presenter
// writes for all its frames and the hero's redraw after them, in each of the
// four directions, next to the bytes of the cells that changed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "characters/hero.h"
#include "console/console.h"
#include "console/device.h"
#include "console/screen_buffer.h"
#include "exploration/area_transitions.h"
#include "exploration/hero_movement.h"
#include "frame/game_state.h"
#include "frame/startup.h"
#include "terminal/presenter.h"
#include "world/area_view.h"
#include "world/world_grid.h"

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

enum World : int64_t { kTestWorld = 0, kShippedWorld = 1, kRandomAsciiWorld = 2 };
enum Direction : int64_t { kRight = 0, kLeft = 1, kUp = 2, kDown = 3 };

void EnterWorld(int64_t world) {
  const char* folder = world == kShippedWorld ? KINGSGATE_SOURCE_DIR "/data"
                                              : KINGSGATE_SOURCE_DIR "/tests/fixtures/e2e_world";
  if (chdir(folder) != 0) std::abort();
}

// Walls of '#' at random on a third of the cells, the same world every run.
void FillRandomAsciiWalls() {
  uint32_t state = 12345;
  for (uint8_t& cell : gWorldGrid) {
    state = state * 1103515245u + 12345u;
    cell = ((state >> 16) % 3 == 0) ? '#' : kFreeCell;
  }
}

// Where the hero stands before it crosses the edge, and the crossing.
struct Crossing {
  int16_t area;
  uint16_t x, y;
  void (*enter)();
};
const Crossing kCrossings[] = {
    {7, 57, 12, EnterAreaRight},
    {8, 0, 12, EnterAreaLeft},
    {7, 30, 0, EnterAreaAbove},
    {4, 30, 19, EnterAreaBelow},
};

// Arguments: the world, then the direction.
void BM_TransitionBytes(benchmark::State& state) {
  EnterWorld(state.range(0));
  const Crossing& crossing = kCrossings[state.range(1)];
  OpenPresenter(gPresenter, "UTF-8");
  SetPresenterAbilities(gPresenter, TerminalAbilitiesFor("xterm-256color", false));
  size_t written = 0, changed = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetGameState();
    CountingDevice device;
    InstallConsoleDevice(&device);
    StartUp();
    if (state.range(0) == kRandomAsciiWorld) FillRandomAsciiWalls();
    gHero.area = static_cast<uint16_t>(crossing.area);
    gHero.x = crossing.x;
    gHero.y = crossing.y;
    MoveCursorTo(0, 0);
    DrawArea();
    MoveCursorTo(gHero.x, gHero.y);
    PutText(kHeroGlyph);
    ResizePresenter(gPresenter, kScreenColumns, kScreenRows);
    device.Show();
    device.changedCells = device.written = 0;
    device.frames = 0;
    state.ResumeTiming();
    crossing.enter();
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
  ClosePresenter(gPresenter);
}
BENCHMARK(BM_TransitionBytes)
    ->ArgNames({"world", "direction"})
    ->ArgsProduct({{kTestWorld, kShippedWorld, kRandomAsciiWorld}, {kRight, kLeft, kUp, kDown}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10);

}  // namespace
