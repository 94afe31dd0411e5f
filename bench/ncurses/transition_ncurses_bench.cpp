// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The same transitions drawn by ncurses, for comparison with the presenter:
// every frame of the emulated buffer is put on an ncurses screen of each
// measured terminal's type, 80 x 25, with line insert and delete allowed
// (idlok), and the bytes ncurses writes are counted. Built only where
// ncursesw is found.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "../transition_arguments.h"
#include "console/device.h"
#include "console/screen_buffer.h"
#include "protocol/presenter.h"
#include "support/transition_crossings.h"

namespace {

Presenter gConverter;  // only for its Shift_JIS to UTF-8 conversion

class CursesDevice final : public ConsoleDevice {
 public:
  explicit CursesDevice(const char* term) {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm(term, out_, in_);
    if (screen_ == nullptr) return;
    start_color();
    idlok(stdscr, TRUE);
  }
  ~CursesDevice() override {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
    }
    std::fclose(out_);
    std::fclose(in_);
  }
  // Whether ncurses took the terminal.
  bool Opened() const { return screen_ != nullptr; }
  void SleepMilliseconds(int) override { Show(); }
  void EndFrame(int) override { Show(); }

  // Puts the buffer on the ncurses screen and refreshes it.
  void Show() {
    const ScreenBuffer& screen = EmulatedScreen();
    for (int y = 0; y < kScreenRows; ++y) {
      for (int x = 0; x < kScreenColumns; ++x) {
        const ScreenCell& c = screen.cells[y][x];
        bool pair = c.kind == kCellLead && x + 1 < kScreenColumns &&
                    screen.cells[y][x + 1].kind == kCellTrail;
        char sjis[3] = {static_cast<char>(c.byte),
                        pair ? static_cast<char>(screen.cells[y][x + 1].byte) : '\0', '\0'};
        char utf8[16];
        ConvertShiftJisText(gConverter, sjis, utf8, sizeof utf8);
        attrset(COLOR_PAIR(PairFor(c.attribute)));
        mvaddstr(y, x, utf8);
        if (pair) {
          // A glyph ncurses takes as one column still covers two.
          if (getcurx(stdscr) == x + 1) mvaddstr(y, x + 1, " ");
          ++x;
        }
      }
    }
    refresh();
  }

  size_t BytesWritten() {
    std::fflush(out_);
    struct stat info;
    return fstat(fileno(out_), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
  }

 private:
  // Colour pairs made as they are needed, one per attribute.
  short PairFor(uint16_t attribute) {
    static const short kAnsiOfWindows[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    short pair = static_cast<short>((attribute & 0xFF) + 1);
    if (!made_[pair]) {
      short fg = static_cast<short>(kAnsiOfWindows[attribute & 7] + (attribute & 8));
      short bg = static_cast<short>(kAnsiOfWindows[(attribute >> 4) & 7] + ((attribute >> 4) & 8));
      init_pair(pair, fg, bg);
      made_[pair] = true;
    }
    return pair;
  }

  FILE* out_;
  FILE* in_;
  SCREEN* screen_;
  bool made_[257] = {};
};

// Arguments: the world, the direction, then the terminal (as in the
// presenter's benchmark).
void BM_NcursesTransitionBytes(benchmark::State& state) {
  const char* term = test::kMeasuredTerminals[state.range(2)];
  state.SetLabel(term);
  std::setlocale(LC_ALL, "C.UTF-8");
  OpenPresenter(gConverter);
  size_t written = 0;
  for (auto _ : state) {
    CursesDevice device(term);
    if (!device.Opened()) {
      state.SkipWithError("ncurses refuses the terminal");
      break;
    }
    InstallConsoleDevice(&device);
    test::SetUpCrossing(state.range(0), state.range(1));
    device.Show();
    size_t before = device.BytesWritten();
    test::kCrossings[state.range(1)].enter();
    device.Show();  // the hero drawn on the entry edge
    written += device.BytesWritten() - before;
    InstallConsoleDevice(nullptr);
  }
  state.counters["bytes_written"] =
      benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NcursesTransitionBytes)
    ->Apply(TransitionArguments)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
