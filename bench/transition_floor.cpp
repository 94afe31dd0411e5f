// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The floor an area transition's bytes cannot go much below on a terminal:
// the frames are taken from the game as it draws them, and each one is priced
// as the cheapest drawing the terminal's sequences allow, found by search
// rather than by the presenter's own choices. For each frame: no scroll, or a
// band scrolled by one line; for each row: as it is, or deleted or inserted by
// one cell at any column where that cuts no two-column glyph; then the row's
// changes written with the cheapest mix of writing (REP for runs where the
// terminal repeats them), rewriting what lies between, moves and erases. A
// row is entered with the cheapest move from the row above, wherever its
// cursor stood, and the colours a row changes to are paid once per change.
// It is a measure, not a presenter: it writes nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/code_points.h"
#include "console/console.h"
#include "console/device.h"
#include "console/screen_buffer.h"
#include "console/shift_jis.h"
#include "console/utf8.h"
#include "protocol/cp932.h"
#include "protocol/terminal_abilities.h"
#include "support/transition_crossings.h"
#include "terminal/terminfo.h"
#include "transition_arguments.h"

namespace {

constexpr int kInfinity = 1 << 28;
constexpr int kLongest = 4;  // BS and LF written out at most this many times

using Row = ScreenCell[kScreenColumns];

// ---------------------------------------------------------------------------
// What a cell shows
// ---------------------------------------------------------------------------

// A glyph as the terminal gets it: its bytes, its width, and whether it is
// drawn over two blanks (ambiguous width).
struct Glyph {
  std::string bytes;
  int width = 1;
  bool padded = false;
};

Glyph GlyphAt(const ScreenCell* row, int x) {
  const ScreenCell& c = row[x];
  Glyph g;
  g.bytes = "?";
  if (c.kind == kCellLead && IsShiftJisLead(c.byte) && x + 1 < kScreenColumns &&
      row[x + 1].kind == kCellTrail) {
    g.width = 2;
    const uint32_t cp = Cp932PairToUnicode(c.byte, row[x + 1].byte);
    char utf8[8];
    if (x + 1 >= kScreenColumns) {
      g.bytes = " ";
    } else if (cp == kNoCodePoint || IsControlCodePoint(cp)) {
      g.bytes = "??";
    } else {
      g.bytes.assign(utf8, static_cast<size_t>(EncodeUtf8(cp, utf8)));
      g.padded = !IsWideCodePoint(cp);
    }
    return g;
  }
  if (c.kind == kCellSingle) {
    const uint32_t cp = Cp932SingleToUnicode(c.byte);
    char utf8[8];
    if (cp != kNoCodePoint && !IsControlCodePoint(cp)) {
      g.bytes.assign(utf8, static_cast<size_t>(EncodeUtf8(cp, utf8)));
    }
  }
  return g;
}

// A cell as a terminal without colours shows it: bright or not, and a blank
// as any blank.
ScreenCell Plain(const ScreenCell& c) {
  ScreenCell plain = c;
  const bool blank = c.kind == kCellSingle && c.byte == ' ';
  plain.attribute = (!blank && (c.attribute & 8) != 0) ? 15 : 7;
  return plain;
}

// ---------------------------------------------------------------------------
// Prices of sequences
// ---------------------------------------------------------------------------

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
// CSI with one number, left out where it is 1.
int Csi(int n) { return 3 + (n == 1 ? 0 : Digits(n)); }
int Length(const ControlString& c) { return static_cast<int>(std::strlen(c.text)); }

// Where the cursor stands: x or y -1 where unknown; y kAnywhere while
// frames are priced row by row, each entered the cheapest way.
constexpr int kAnywhere = -2;
struct Cursor {
  int x = -1;
  int y = -1;
};

struct Prices {
  TerminalAbilities a;
  bool erase;   // erased cells show as the game's blanks
  bool colour;  // the terminal is drawn in colour
  int columns = kScreenColumns;

  int Cup(int x, int y) const {
    if (x == 0 && y == 0) return 3;
    return 3 + Digits(y + 1) + (x == 0 ? 0 : 1 + Digits(x + 1));
  }
  // To column x of the cursor's row from column `from` (-1: unknown).
  int Column(int from, int x, int y) const {
    if (from == x) return 0;
    int best = Cup(x, y);
    if (a.columnAddress) best = std::min(best, Csi(x + 1));
    if (a.carriageReturn.Has() && (x == 0 || a.cursorForward)) {
      best = std::min(best, Length(a.carriageReturn) + (x == 0 ? 0 : Csi(x)));
    }
    if (from >= 0 && x > from && a.cursorForward) best = std::min(best, Csi(x - from));
    if (from >= 0 && x < from && from - x <= kLongest && a.cursorLeft.Has()) {
      best = std::min(best, (from - x) * Length(a.cursorLeft));
    }
    return best;
  }
  // To (x, y) from `from`; from a cursor `Anywhere`, the cheapest a
  // cursor on the row above could take.
  int Move(const struct Cursor& from, int x, int y) const;
  // SGR to attribute `to` from `from`.
  int Colours(int from, int to) const {
    if (from == to) return 0;
    if (!colour) return 4;  // SGR 0 or SGR 1
    return ((from ^ to) & 0x0F) && ((from ^ to) & 0xF0) ? 8 : 5;
  }
};

int Prices::Move(const Cursor& from, int x, int y) const {
  if (from.y == kAnywhere) {
    return std::min(Cup(x, y), a.cursorDown.Has() ? Length(a.cursorDown) : kInfinity);
  }
  if (from.y == y) return Column(from.x, x, y);
  int best = Cup(x, y);
  if (a.cursorDown.Has() && from.y >= 0 && y > from.y && y - from.y <= kLongest) {
    best = std::min(best, (y - from.y) * Length(a.cursorDown) + Column(from.x, x, y));
  }
  if (a.rowAddress) best = std::min(best, Csi(y + 1) + Column(from.x, x, y));
  return best;
}

// ---------------------------------------------------------------------------
// A row
// ---------------------------------------------------------------------------

bool SameCell(const ScreenCell& a, const ScreenCell& b) { return !CellsDiffer(a, b); }

// The cheapest bytes that bring the glyphs of row y from column `from` up to
// `to`, which the terminal shows as `shown` (where `known` is false the
// terminal's cell is unknown), to `want`, with the cursor at `cursor` having
// cost `startCost` to get there; `cursor` then tells where it ends.
int WriteFloor(const Prices& prices, const ScreenCell* shown, const bool* known,
               const ScreenCell* want, int y, Cursor& cursor, int startCost, int from = 0,
               int to = kScreenColumns) {
  const int columns = prices.columns;
  struct G {
    int x;
    Glyph glyph;
    bool changed;
    bool blank;
    int attribute;
  };
  G glyphs[kScreenColumns];
  int n = 0;
  for (int x = 0; x < columns;) {
    G& g = glyphs[n++];
    g = G{x, GlyphAt(want, x), false, false, want[x].attribute};
    // A lone half where the terminal shows a whole glyph, or the other way
    // round, shows differently too.
    g.changed = g.glyph.width != GlyphAt(shown, x).width;
    for (int i = 0; i < g.glyph.width; ++i) {
      if (!known[x + i] || !SameCell(shown[x + i], want[x + i])) g.changed = true;
    }
    g.changed = g.changed && x >= from && x < to;
    g.blank = want[x].kind == kCellSingle && want[x].byte == ' ';
    x += g.glyph.width;
  }
  int nextChanged[kScreenColumns + 1];
  nextChanged[n] = n;
  for (int i = n - 1; i >= 0; --i) nextChanged[i] = glyphs[i].changed ? i : nextChanged[i + 1];
  if (nextChanged[0] == n) return startCost;
  const auto at = [&](int i) { return i < n ? glyphs[i].x : columns; };
  const auto same = [&](int i, int j) {
    return glyphs[i].glyph.bytes == glyphs[j].glyph.bytes &&
           glyphs[i].attribute == glyphs[j].attribute && !glyphs[i].glyph.padded;
  };
  const auto repeatable = [&](int i) {
    const Glyph& g = glyphs[i].glyph;
    return prices.a.repeat && !g.padded && (g.bytes.size() == 1 || prices.a.repeatAnyCharacter);
  };
  // dp[i]: every change before glyph i is written and the cursor stands at
  // glyph i; the colours last written are kept beside it.
  int dp[kScreenColumns + 1];
  int pen[kScreenColumns + 1];
  std::fill(dp, dp + n + 1, kInfinity);
  std::fill(pen, pen + n + 1, -1);
  const auto offer = [&](int i, int cost, int colours) {
    if (cost < dp[i]) {
      dp[i] = cost;
      pen[i] = colours;
    }
  };
  // Done, with the cursor where it ended.
  int finished = kInfinity;
  int finishedX = 0;
  const auto finish = [&](int cost, int x) {
    if (cost < finished) {
      finished = cost;
      finishedX = x;
    }
  };
  for (int i = 0; i <= nextChanged[0]; ++i) {
    offer(i, startCost + prices.Move(cursor, at(i), y), glyphs[std::min(i, n - 1)].attribute);
  }
  for (int i = 0; i < n; ++i) {
    if (dp[i] >= kInfinity) continue;
    const G& g = glyphs[i];
    const int base = dp[i];
    // Moved over to the next change, or done.
    if (!g.changed) {
      const int j = nextChanged[i];
      if (j == n) {
        finish(base, g.x);
      } else {
        offer(j, base + prices.Column(at(i), at(j), y), pen[i]);
      }
    }
    // Written, over two blanks where its width is ambiguous.
    const int colours = base + prices.Colours(pen[i], g.attribute);
    int write = static_cast<int>(g.glyph.bytes.size());
    if (g.glyph.padded) write += 2 + prices.Column(g.x + 2, g.x, y);
    offer(i + 1, colours + write, g.attribute);
    // Repeated over the same glyphs that follow it.
    if (repeatable(i)) {
      for (int k = i + 1; k < n && same(i, k); ++k) {
        offer(k + 1, colours + write + Csi(k - i), g.attribute);
      }
    }
    // A run of blanks erased: the cursor stays at its start.
    if (g.blank && prices.erase) {
      int end = i;
      while (end < n && glyphs[end].blank && glyphs[end].attribute == g.attribute) ++end;
      const int sgr = prices.colour ? prices.Colours(pen[i], g.attribute) : 0;
      if (end == n && prices.a.eraseLine.Has()) {
        finish(base + sgr + Length(prices.a.eraseLine), g.x);
      }
      if (prices.a.eraseCharacters) {
        for (int k = i + 1; k <= end; ++k) {
          const int j = nextChanged[k];
          const int erase = base + sgr + Csi(at(k) - g.x);
          if (j == n) {
            finish(erase, g.x);
          } else {
            offer(j, erase + prices.Column(g.x, at(j), y), g.attribute);
          }
        }
      }
    }
  }
  finish(dp[n], std::min(columns - 1, at(n)));
  cursor = Cursor{finishedX, y};
  return finished;
}

// A row as the terminal shows it before its changes are written: as it was,
// or after a one-cell deletion or insertion at x.
struct Way {
  Row cells;
  bool known[kScreenColumns];
  int cost;       // of the shift, the move to it included
  Cursor cursor;  // where the shift leaves the cursor
};

// Calls `use` with each way a row may be shifted first: none, or a deletion
// or an insertion where that cuts no two-column glyph, at the row's start or
// where a run of changed cells begins (a shift anywhere else moves unchanged
// cells before the change for nothing).
template <typename Use>
void ForEachWay(const Prices& prices, const ScreenCell* shown, const bool* known,
                const ScreenCell* want, int y, const Cursor& cursor, Use use) {
  Way way;
  std::memcpy(way.cells, shown, sizeof way.cells);
  std::copy(known, known + kScreenColumns, way.known);
  way.cost = 0;
  way.cursor = cursor;
  use(way);
  const int columns = prices.columns;
  const auto differs = [&](int at) { return !known[at] || CellsDiffer(shown[at], want[at]); };
  for (int x = 0; x < columns; ++x) {
    if (x > 0 && !(differs(x) && !differs(x - 1))) continue;
    if (!known[x] || shown[x].kind == kCellTrail) continue;
    const bool pair =
        shown[x].kind == kCellLead && x + 1 < columns && shown[x + 1].kind == kCellTrail;
    for (const ControlString* control : {&prices.a.deleteCharacter, &prices.a.insertCharacter}) {
      if (!control->Has()) continue;
      std::memcpy(way.cells, shown, sizeof way.cells);
      std::copy(known, known + kScreenColumns, way.known);
      ScreenCell* moved = way.cells;
      bool* movedKnown = way.known;
      way.cost = prices.Move(cursor, x, y) + Length(*control);
      way.cursor = Cursor{x, y};
      if (control == &prices.a.deleteCharacter) {
        if (pair)
          way.cost += 1 + prices.Column(x + 1, x, y);  // a two-column glyph is blanked first
        std::memmove(moved + x, moved + x + 1,
                     sizeof(ScreenCell) * static_cast<size_t>(columns - 1 - x));
        std::copy(movedKnown + x + 1, movedKnown + columns, movedKnown + x);
        if (pair) movedKnown[x] = false;
        movedKnown[columns - 1] = prices.erase;
        moved[columns - 1] = ScreenCell{' ', kCellSingle, 7};
        // A two-column glyph brought to the cursor is drawn again.
        if (moved[x].kind == kCellLead) movedKnown[x] = movedKnown[x + 1] = false;
      } else {
        std::memmove(moved + x + 1, moved + x,
                     sizeof(ScreenCell) * static_cast<size_t>(columns - 1 - x));
        std::copy_backward(movedKnown + x, movedKnown + columns - 1, movedKnown + columns);
        movedKnown[x] = prices.erase;
        moved[x] = ScreenCell{' ', kCellSingle, 7};
        if (moved[columns - 1].kind == kCellLead) movedKnown[columns - 1] = false;
      }
      use(way);
    }
  }
}

// The cheapest bytes for a row written in one go, the cursor at `cursor`
// before and after.
int RowFloor(const Prices& prices, const ScreenCell* shown, const bool* known,
             const ScreenCell* want, int y, Cursor& cursor) {
  int best = kInfinity;
  Cursor bestEnd = cursor;
  ForEachWay(prices, shown, known, want, y, cursor, [&](const Way& way) {
    Cursor end = way.cursor;
    const int cost = WriteFloor(prices, way.cells, way.known, want, y, end, way.cost);
    if (cost < best) {
      best = cost;
      bestEnd = end;
    }
  });
  cursor = bestEnd;
  return best;
}

// The cheapest bytes for a row written in two sweeps down the screen: the
// shift and the glyphs before column `split` in the first, the rest in the
// second; `first` and `second` are where each sweep's cursor stands.
int RowSweepsFloor(const Prices& prices, const ScreenCell* shown, const bool* known,
                   const ScreenCell* want, int y, int split, Cursor& first, Cursor& second) {
  int best = kInfinity;
  Cursor bestFirst = first;
  Cursor bestSecond = second;
  ForEachWay(prices, shown, known, want, y, first, [&](const Way& way) {
    Cursor endFirst = way.cursor;
    const int left =
        WriteFloor(prices, way.cells, way.known, want, y, endFirst, way.cost, 0, split);
    Row settled;
    bool settledKnown[kScreenColumns];
    std::memcpy(settled, way.cells, sizeof settled);
    std::copy(way.known, way.known + kScreenColumns, settledKnown);
    for (int x = 0; x < split; ++x) {
      settled[x] = want[x];
      settledKnown[x] = true;
    }
    Cursor endSecond = second;
    const int right = WriteFloor(prices, settled, settledKnown, want, y, endSecond, 0, split);
    if (left + right < best) {
      best = left + right;
      bestFirst = endFirst;
      bestSecond = endSecond;
    }
  });
  first = bestFirst;
  second = bestSecond;
  return best;
}

// ---------------------------------------------------------------------------
// A frame, and a transition
// ---------------------------------------------------------------------------

struct Terminal {
  ScreenBuffer shown;
  int regionTop = -1;
  int regionBottom = -1;
  Cursor cursor;
};

enum class Scroll { kNone, kUp, kDown };

struct Band {
  Scroll scroll = Scroll::kNone;
  int top = 0;
  int bottom = 0;
};

Row gBlankRow;
bool gAllKnown[kScreenColumns];
bool gNoneKnown[kScreenColumns];

// What row y shows once `band` has scrolled, and whether the terminal's
// cells there are known.
const ScreenCell* RowAfter(const Prices& prices, const Terminal& t, const Band& band, int y,
                           const bool*& known) {
  known = gAllKnown;
  if (band.scroll == Scroll::kNone || y < band.top || y > band.bottom) return t.shown.cells[y];
  const int entering = band.scroll == Scroll::kUp ? band.bottom : band.top;
  if (y == entering) {
    known = prices.erase ? gAllKnown : gNoneKnown;
    return gBlankRow;
  }
  return t.shown.cells[band.scroll == Scroll::kUp ? y + 1 : y - 1];
}

// The bytes that set the band's region and scroll it, the cursor at `cursor`
// before and after.
int ScrollPrice(const Prices& prices, const Terminal& t, const Band& band, Cursor& cursor) {
  if (band.scroll == Scroll::kNone) return 0;
  const TerminalAbilities& a = prices.a;
  int cost = 0;
  if (band.top != t.regionTop || band.bottom != t.regionBottom) {
    cost += 4 + Digits(band.top + 1) + Digits(band.bottom + 1);
    cursor = Cursor{0, 0};  // DECSTBM takes the cursor home
  }
  const bool up = band.scroll == Scroll::kUp;
  const ControlString& line = up ? a.scrollForward : a.scrollReverse;
  int scroll = a.scrollUpDown ? 3 : kInfinity;
  Cursor after = cursor;
  if (line.Has()) {
    const int margin = up ? band.bottom : band.top;
    const int column = cursor.x >= 0 ? cursor.x : 0;
    const int byLine = prices.Move(cursor, column, margin) + Length(line);
    if (byLine < scroll) {
      scroll = byLine;
      after = Cursor{column, margin};
    }
  }
  cursor = after;
  return cost + scroll;
}

// The bytes for the frame with `band` scrolled first, rows priced in turn
// from `cursor`, which ends where the last row left it; in two sweeps split
// at column `split`, where that is not negative.
int PriceFrame(const Prices& prices, const Terminal& t, const ScreenBuffer& next, const Band& band,
               Cursor& cursor, int split) {
  int cost = ScrollPrice(prices, t, band, cursor);
  Cursor second;  // the second sweep starts from wherever the first ended
  for (int y = 0; y < kScreenRows; ++y) {
    const bool* known;
    const ScreenCell* shown = RowAfter(prices, t, band, y, known);
    if (split < 0) {
      cost += RowFloor(prices, shown, known, next.cells[y], y, cursor);
    } else {
      cost += RowSweepsFloor(prices, shown, known, next.cells[y], y, split, cursor, second);
    }
  }
  if (split >= 0 && second.y >= 0) cursor = second;
  return cost;
}

// The columns worth splitting a frame at for two sweeps: where at least
// three rows have a run of changes beginning well after another, or well
// inside the row, the commonest first, and the last column.
std::vector<int> SplitColumns(const Terminal& t, const ScreenBuffer& next) {
  constexpr int kGap = 8;
  int counts[kScreenColumns] = {};
  for (int y = 0; y < kScreenRows; ++y) {
    int lastEnd = -kGap;
    for (int x = 0; x < kScreenColumns; ++x) {
      if (!CellsDiffer(t.shown.cells[y][x], next.cells[y][x])) continue;
      if (x - lastEnd >= kGap) ++counts[x];
      lastEnd = x + 1;
    }
  }
  std::vector<int> columns;
  for (int x = 1; x < kScreenColumns; ++x) {
    if (counts[x] >= 3) columns.push_back(x);
  }
  std::sort(columns.begin(), columns.end(), [&](int a, int b) { return counts[a] > counts[b]; });
  if (columns.size() > 4) columns.resize(4);
  // A deletion pulls a cell in at the last column, which may need writing.
  columns.push_back(kScreenColumns - 1);
  return columns;
}

// The cheapest bytes for a frame, leaving `t` showing it. The band to scroll
// is chosen with each row priced on its own, entered the cheapest way; the
// frame is then priced row after row with and without it.
int FrameFloor(const Prices& prices, Terminal& t, const ScreenBuffer& next) {
  const int rows = kScreenRows;
  int stay[kScreenRows], up[kScreenRows], down[kScreenRows], fresh[kScreenRows];
  for (int y = 0; y < rows; ++y) {
    const ScreenCell* want = next.cells[y];
    Cursor anywhere{-1, kAnywhere};
    stay[y] = RowFloor(prices, t.shown.cells[y], gAllKnown, want, y, anywhere);
    fresh[y] = RowFloor(prices, gBlankRow, prices.erase ? gAllKnown : gNoneKnown, want, y,
                        anywhere = Cursor{-1, kAnywhere});
    up[y] = y + 1 < rows ? RowFloor(prices, t.shown.cells[y + 1], gAllKnown, want, y,
                                    anywhere = Cursor{-1, kAnywhere})
                         : fresh[y];
    down[y] = y > 0 ? RowFloor(prices, t.shown.cells[y - 1], gAllKnown, want, y,
                               anywhere = Cursor{-1, kAnywhere})
                    : fresh[y];
  }
  int estimate = 0;
  for (int y = 0; y < rows; ++y) estimate += stay[y];
  Band chosen;
  if (prices.a.scrollRegion) {
    for (int top = 0; top < rows; ++top) {
      for (int bottom = top + 1; bottom < rows; ++bottom) {
        for (Scroll scroll : {Scroll::kUp, Scroll::kDown}) {
          const Band band{scroll, top, bottom};
          Cursor anywhere{-1, kAnywhere};
          int cost = ScrollPrice(prices, t, band, anywhere);
          if (cost >= kInfinity) continue;
          for (int y = 0; y < rows; ++y) {
            if (y < top || y > bottom) {
              cost += stay[y];
            } else if (scroll == Scroll::kUp) {
              cost += y == bottom ? fresh[y] : up[y];
            } else {
              cost += y == top ? fresh[y] : down[y];
            }
          }
          if (cost < estimate) {
            estimate = cost;
            chosen = band;
          }
        }
      }
    }
  }
  int best = kInfinity;
  Cursor bestCursor = t.cursor;
  Band bestBand;
  std::vector<int> splits = SplitColumns(t, next);
  splits.insert(splits.begin(), -1);
  for (const Band& band : {Band{}, chosen}) {
    for (int split : splits) {
      Cursor cursor = t.cursor;
      const int cost = PriceFrame(prices, t, next, band, cursor, split);
      if (cost < best) {
        best = cost;
        bestCursor = cursor;
        bestBand = band;
      }
    }
    if (chosen.scroll == Scroll::kNone) break;
  }
  if (bestBand.scroll != Scroll::kNone) {
    t.regionTop = bestBand.top;
    t.regionBottom = bestBand.bottom;
  }
  t.cursor = bestCursor;
  t.shown = next;
  return best;
}

// Keeps every frame the game shows.
class FrameDevice final : public ConsoleDevice {
 public:
  void SleepMilliseconds(int) override { Show(); }
  void EndFrame(int) override { Show(); }
  void Show() { frames.push_back(EmulatedScreen()); }
  std::vector<ScreenBuffer> frames;
};

// A terminal without colours compares cells as it shows them.
void MakePlain(ScreenBuffer& screen) {
  for (auto& row : screen.cells) {
    for (ScreenCell& c : row) c = Plain(c);
  }
}

// Arguments: the world, the direction, then the terminal (as in the
// presenter's benchmark).
void BM_TransitionFloor(benchmark::State& state) {
  const char* term = test::kMeasuredTerminals[state.range(2)];
  state.SetLabel(term);
  Prices prices{TerminalAbilitiesOf(term), false, true};
  prices.colour = prices.a.colours;
  prices.erase = prices.a.backgroundErase || !prices.colour;
  int64_t floor = 0;
  for (auto _ : state) {
    FrameDevice device;
    InstallConsoleDevice(&device);
    test::SetUpCrossing(state.range(0), state.range(1));
    device.Show();
    test::kCrossings[state.range(1)].enter();
    device.Show();  // the hero drawn on the entry edge
    InstallConsoleDevice(nullptr);
    for (ScreenCell& c : gBlankRow) c = ScreenCell{' ', kCellSingle, 7};
    std::fill(std::begin(gAllKnown), std::end(gAllKnown), true);
    std::fill(std::begin(gNoneKnown), std::end(gNoneKnown), false);
    Terminal terminal;
    terminal.shown = device.frames[0];
    if (!prices.colour) MakePlain(terminal.shown);
    for (size_t i = 1; i < device.frames.size(); ++i) {
      ScreenBuffer next = device.frames[i];
      if (!prices.colour) MakePlain(next);
      floor += FrameFloor(prices, terminal, next);
    }
  }
  state.counters["bytes_floor"] =
      benchmark::Counter(static_cast<double>(floor), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TransitionFloor)
    ->Apply(TransitionArguments)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
