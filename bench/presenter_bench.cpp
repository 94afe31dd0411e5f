// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Cost of presenting the emulated console on a UTF-8 terminal: bytes written
// for a full repaint and for small changes, next to the bytes of the shown
// characters themselves, and the time per present. Argument 0: a terminal the
// presenter does not know (plain cell difference); 1: xterm.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "console/screen_buffer.h"
#include "protocol/presenter.h"

namespace {

constexpr int kAreaRows = 20;
constexpr int kAreaColumns = 60;
constexpr const char* kWall = "\x81\x94";  // fullwidth number sign
constexpr const char* kTree = "\x96\xD8";  // a kanji
constexpr const char* kHero = "\x81\x9C";  // the hero, ambiguous width
constexpr const char* kBlank2 = "  ";
constexpr int kHeroX = 30;
constexpr int kHeroY = 10;

struct Scene {
  std::unique_ptr<Presenter> presenter = std::make_unique<Presenter>();
  std::unique_ptr<ScreenBuffer> screen = std::make_unique<ScreenBuffer>();

  explicit Scene(int64_t terminal) {
    OpenPresenter(*presenter);
    SetPresenterAbilities(*presenter,
                          TerminalAbilitiesFor(terminal == 0 ? "unknown" : "xterm-256color"));
    ClearScreenBuffer(*screen);
    // A walled area: border walls, some tree clusters, mostly open ground.
    for (int y = 0; y < kAreaRows; ++y) {
      for (int x = 0; x < kAreaColumns; x += 2) {
        bool border = y == 0 || y == kAreaRows - 1 || x == 0 || x == kAreaColumns - 2;
        bool tree = (x / 2 + y * 3) % 7 == 0;
        Put(x, y, border ? kWall : tree ? kTree : kBlank2);
      }
    }
    Put(kHeroX, kHeroY, kHero);
    RenderScreen(*presenter, *screen);
  }

  void Put(int x, int y, const char* text) {
    MoveScreenCursor(*screen, x, y);
    WriteToScreen(*screen, text, std::strlen(text));
  }

  // Bytes of the visible characters in the terminal's encoding, without any
  // cursor moves or colours: what a repaint cannot go below.
  double CellBytes() {
    double total = 0;
    for (int y = 0; y < kScreenRows; ++y) {
      char row[kScreenColumns * 2 + 1];
      char converted[kScreenColumns * kMaxGlyphBytes + 1];
      ReadScreenRow(*screen, y, 0, kScreenColumns, row, sizeof row);
      total +=
          static_cast<double>(ConvertShiftJisText(*presenter, row, converted, sizeof converted));
    }
    return total;
  }
};

void BM_FullRepaint(benchmark::State& state) {
  Scene scene(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    ResizePresenter(*scene.presenter, kScreenColumns, kScreenRows);
    bytes = RenderScreen(*scene.presenter, *scene.screen);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["cellBytes"] = scene.CellBytes();
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1);

void BM_OneCellChange(benchmark::State& state) {
  Scene scene(state.range(0));
  size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    scene.Put(5, 5, flip ? "a" : "b");
    bytes = RenderScreen(*scene.presenter, *scene.screen);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["cellBytes"] = 1;
}
BENCHMARK(BM_OneCellChange)->Arg(0)->Arg(1);

// The hero steps one column right and back: the glyph is erased and drawn
// again. Bytes are the mean of the two steps.
void BM_HeroStep(benchmark::State& state) {
  Scene scene(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int x : {kHeroX + 1, kHeroX}) {
      scene.Put(x == kHeroX ? kHeroX + 1 : kHeroX, kHeroY, kBlank2);
      scene.Put(x, kHeroY, kHero);
      bytes += RenderScreen(*scene.presenter, *scene.screen);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes) / 2;
  state.counters["cellBytes"] = 3 + 2;  // the glyph in UTF-8 and the blanks it leaves
}
BENCHMARK(BM_HeroStep)->Arg(0)->Arg(1);

void BM_NothingChanged(benchmark::State& state) {
  Scene scene(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenderScreen(*scene.presenter, *scene.screen));
  }
}
BENCHMARK(BM_NothingChanged)->Arg(0)->Arg(1);

}  // namespace
