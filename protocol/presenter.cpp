// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The presenter: brings the terminal from what it shows to the emulated buffer's
// picture. Per frame it may scroll a band of rows by one line, where that comes
// out shorter than not; per row it picks the shortest of a plain difference and
// a one-column shift (DCH or ICH) before it; then it writes the changed cells
// with the shortest cursor moves, repeating runs of one glyph, erasing blank
// runs and rewriting short unchanged gaps where that is cheaper. Rows that
// change at both ends may be written in two sweeps down the screen.
//
// Sequences used, by what the terminal has (see TerminalAbilities):
//   every terminal    CUP, SGR colours (or only SGR 0 and 1 without colours),
//                     ED, text
//   relative moves    CR, BS, LF (output is raw, so LF only moves down), CUF,
//                     CHA, VPA, each where the terminal has it
//   scroll region     DECSTBM, reset on a repaint; LF at its bottom margin,
//                     RI (ESC M) at its top, or SU and SD from anywhere
//   insert/delete     ICH, DCH
//   repeat            REP, right after the glyph it repeats
//   colour erase      ECH, EL; scrolled-in and shifted-in cells are blanks in
//                     the current background (or, without colours, in the
//                     terminal's own)
// Where a terminal spells CR, BS, LF, RI, ICH, DCH or EL its own way, its own
// spelling is written.
// Only what terminals agree on is relied on. Anything whose outcome a
// terminal may draw differently (half of a wide glyph, a wide glyph a
// deletion brings to the cursor, a cell pulled in from beyond the tracked
// columns) is remembered as unknown and drawn again.
#include "protocol/presenter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "console/code_points.h"
#include "console/shift_jis.h"
#include "console/utf8.h"
#include "protocol/cp932.h"

namespace {

constexpr char kEscape = '\x1b';
constexpr char kPlaceholder = '?';
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kLastPrintable = 0x7E;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kBlankByte = ' ';
// A kind no buffer cell has: marks a shown cell as unknown, so it differs from any.
constexpr uint8_t kUnknownKind = 0xFF;
// What the terminal is set to by the clear: white letters on black.
constexpr uint16_t kClearAttribute = 7;
constexpr uint16_t kColourMask = 0xFF;

constexpr const char* kSyncBegin = "\x1b[?2026h";
constexpr const char* kSyncEnd = "\x1b[?2026l";
// Explicit white on black, then erase: the alternate screen turns black whatever
// colours the user's terminal has.
constexpr const char* kClearScreen = "\x1b[0;37;40m\x1b[2J";
// Without colours (NO_COLOR): the terminal's own, and bright text in bold.
constexpr const char* kClearScreenMonochrome = "\x1b[0m\x1b[2J";
constexpr const char* kMonochromeNormal = "\x1b[0m";
constexpr const char* kMonochromeBright = "\x1b[0;1m";
// Back to a whole-screen scroll region; it also takes the cursor home.
constexpr const char* kResetRegion = "\x1b[r";

constexpr const char* kNoteFirstLine = "Please enlarge the terminal";

// ---------------------------------------------------------------------------
// Output bytes
// ---------------------------------------------------------------------------
//
// Everything one update writes is gathered in the presenter's fixed buffer, so
// the terminal device sends it with one write and never allocates.

// Fixed-capacity output; never writes past the end.
struct Output {
  char* data;
  size_t length;
  size_t capacity;
};

void Append(Output& o, const char* bytes, size_t n) {
  if (o.length + n > o.capacity) n = o.capacity - o.length;
  std::memcpy(o.data + o.length, bytes, n);
  o.length += n;
}

void Append(Output& o, const char* text) { Append(o, text, std::strlen(text)); }

void AppendByte(Output& o, char byte) { Append(o, &byte, 1); }

void Append(Output& o, const ControlString& control) { Append(o, control.text); }

void AppendNumber(Output& o, int value) {
  char digits[kMaxDecimalDigits];
  Append(o, digits, WriteDecimal(digits, value < 0 ? 0u : static_cast<unsigned>(value)));
}

// CSI with one numeric parameter, left out where it is the default 1.
void AppendCsi(Output& o, int n, char final) {
  AppendByte(o, kEscape);
  AppendByte(o, '[');
  if (n != 1) AppendNumber(o, n);
  AppendByte(o, final);
}

// CUP, counted from 0; a column of 0 (and a row of 0) are left out.
void AppendCursorPosition(Output& o, int x, int y) {
  AppendByte(o, kEscape);
  AppendByte(o, '[');
  if (y != 0 || x != 0) AppendNumber(o, y + 1);
  if (x != 0) {
    AppendByte(o, ';');
    AppendNumber(o, x + 1);
  }
  AppendByte(o, 'H');
}

// Windows colours put blue in bit 0 and red in bit 2; ANSI the other way round.
int AnsiColour(int windowsColour) {
  return ((windowsColour & 1) << 2) | (windowsColour & 2) | ((windowsColour & 4) >> 2);
}

constexpr int kWindowsIntensity = 8;
constexpr int kAnsiForeground = 30;
constexpr int kAnsiBrightForeground = 90;
constexpr int kAnsiBackground = 40;
constexpr int kAnsiBrightBackground = 100;

void AppendColours(Output& o, uint16_t attribute, bool monochrome) {
  if (monochrome) {
    Append(o, attribute & kWindowsIntensity ? kMonochromeBright : kMonochromeNormal);
    return;
  }
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x0F;
  AppendByte(o, kEscape);
  AppendByte(o, '[');
  AppendNumber(o,
               (fg & kWindowsIntensity ? kAnsiBrightForeground : kAnsiForeground) + AnsiColour(fg));
  AppendByte(o, ';');
  AppendNumber(o,
               (bg & kWindowsIntensity ? kAnsiBrightBackground : kAnsiBackground) + AnsiColour(bg));
  AppendByte(o, 'm');
}

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------
//
// Each Shift_JIS character is converted to the terminal's encoding once, on
// first use, through its code point (the protocol's own code page 932 table,
// the same on every platform), and judged by it: wide ones are written as they
// are, ambiguous ones over two blanks, and anything that would reach the
// terminal as a control byte becomes the placeholder.

void FillGlyph(Presenter& p, const uint8_t* bytes, size_t count, GlyphEntry& entry) {
  entry.state = kGlyphRefused;
  entry.length = 0;
  const uint32_t cp =
      count == 1 ? Cp932SingleToUnicode(bytes[0]) : Cp932PairToUnicode(bytes[0], bytes[1]);
  if (cp == kNoCodePoint || IsControlCodePoint(cp)) return;
  char glyph[kMaxGlyphBytes];
  const int length = p.encoder != nullptr
                         ? p.encoder(p.encoderContext, cp, glyph, static_cast<int>(sizeof glyph))
                         : EncodeUtf8(cp, glyph);
  if (length <= 0) return;
  // A legacy encoding may still carry control bytes (shift sequences); never send them.
  for (int i = 0; i < length; ++i) {
    auto b = static_cast<uint8_t>(glyph[i]);
    if (b < kFirstPrintable || b == kDelete) return;
  }
  std::memcpy(entry.bytes, glyph, static_cast<size_t>(length));
  entry.length = static_cast<uint8_t>(length);
  entry.state = (count == 1 || IsWideCodePoint(cp)) ? kGlyphDirect : kGlyphPadded;
}

const GlyphEntry& DoubleGlyph(Presenter& p, uint8_t lead, uint8_t trail) {
  GlyphEntry& entry = p.doubleGlyphs[ShiftJisLeadIndex(lead)][trail];
  if (entry.state == kGlyphUnknown) {
    const uint8_t bytes[2] = {lead, trail};
    FillGlyph(p, bytes, 2, entry);
  }
  return entry;
}

const GlyphEntry& KanaGlyph(Presenter& p, uint8_t byte) {
  GlyphEntry& entry = p.kanaGlyphs[byte - 0xA1];
  if (entry.state == kGlyphUnknown) FillGlyph(p, &byte, 1, entry);
  return entry;
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

constexpr ScreenCell kUnknownCell{0, kUnknownKind, 0};
constexpr int kBlackBackgroundMask = 0xF0;

ScreenCell Blank(int colours) {
  return ScreenCell{kBlankByte, kCellSingle, static_cast<uint16_t>(colours)};
}

bool IsBlankCell(const ScreenCell& c) { return c.kind == kCellSingle && c.byte == kBlankByte; }

bool HasBlackBackground(int colours) {
  return colours >= 0 && (colours & kBlackBackgroundMask) == 0;
}

// Whether the terminal is drawn without colours: asked for (NO_COLOR), or it
// has none.
bool Monochrome(const Presenter& p) { return p.monochrome || !p.abilities.colours; }

// Whether erased cells, and the cells a scroll or a shift brings in, show as
// the game's blanks: in colour where the terminal erases in the current
// background, and always without colours, where every blank shows the
// terminal's own background.
bool ErasesToBlanks(const Presenter& p) { return p.abilities.backgroundErase || Monochrome(p); }

// What an erase with `pen` leaves: a blank, or unknown where that depends on
// the colours the terminal erases in.
ScreenCell ErasedCell(const Presenter& p, const TerminalPen& pen) {
  if (Monochrome(p)) return Blank(kClearAttribute);
  return p.abilities.backgroundErase && pen.colours >= 0 ? Blank(pen.colours) : kUnknownCell;
}

// Without colours a cell shows only its glyph and whether it is bright (in
// bold); a blank shows neither. The buffer's cells in those terms, so cells
// that look the same compare the same.
uint16_t MonochromeAttribute(const ScreenCell& c) {
  if (IsBlankCell(c) || (c.attribute & kWindowsIntensity) == 0) return kClearAttribute;
  return kClearAttribute | kWindowsIntensity;
}

using Picture = ScreenCell[kScreenRows][kScreenColumns];

// The cells to bring the terminal to: the buffer's, or without colours the
// buffer's in the terms a terminal without colours shows.
const Picture& PictureToShow(Presenter& p, const ScreenBuffer& screen) {
  if (!Monochrome(p)) return screen.cells;
  for (int y = 0; y < kScreenRows; ++y) {
    for (int x = 0; x < kScreenColumns; ++x) {
      p.monochromeCells[y][x] = screen.cells[y][x];
      p.monochromeCells[y][x].attribute = MonochromeAttribute(screen.cells[y][x]);
    }
  }
  return p.monochromeCells;
}

// Columns of the buffer that the terminal has room for.
int TrackedColumns(const Presenter& p) {
  return p.columns < kScreenColumns ? p.columns : kScreenColumns;
}
int TrackedRows(const Presenter& p) { return p.rows < kScreenRows ? p.rows : kScreenRows; }

// Whether the glyph starting at x is a double-byte character (two cells). Only
// a lead byte starts one, whatever the cell's kind says: the glyph table has no
// row for another byte.
bool IsPair(const ScreenCell* row, int x) {
  return row[x].kind == kCellLead && IsShiftJisLead(row[x].byte) && x + 1 < kScreenColumns &&
         row[x + 1].kind == kCellTrail;
}

int GlyphWidth(const ScreenCell* row, int x) { return IsPair(row, x) ? 2 : 1; }

// A lone half equal to one half of a shown pair still shows differently.
bool GlyphChanged(const ScreenCell* shown, const ScreenCell* want, int x) {
  bool pair = IsPair(want, x);
  return CellsDiffer(shown[x], want[x]) || pair != IsPair(shown, x) ||
         (pair && CellsDiffer(shown[x + 1], want[x + 1]));
}

// The first glyph of `want` from x on (x is a glyph start) that the terminal
// does not show yet; `columns` when none.
int NextChangedGlyph(const ScreenCell* shown, const ScreenCell* want, int x, int columns) {
  while (x < columns && !GlyphChanged(shown, want, x)) x += GlyphWidth(want, x);
  return x < columns ? x : columns;
}

// A half of a two-column glyph whose other half is gone shows differently on
// different terminals: remember it as unknown.
void ForgetHalfGlyphs(ScreenCell* row, int columns) {
  for (int x = 0; x < columns; ++x) {
    if (row[x].kind == kCellLead && (x + 1 >= columns || row[x + 1].kind != kCellTrail)) {
      row[x] = kUnknownCell;
    } else if (row[x].kind == kCellTrail && (x == 0 || row[x - 1].kind != kCellLead)) {
      row[x] = kUnknownCell;
    }
  }
}

// Writing over [x, x + width) of a two-column glyph that reaches outside that
// span clears or breaks its other half, depending on the terminal.
void ForgetBrokenNeighbours(ScreenCell* row, int x, int width) {
  if (x > 0 && row[x].kind == kCellTrail && row[x - 1].kind == kCellLead) row[x - 1] = kUnknownCell;
  int last = x + width - 1;
  if (last + 1 < kScreenColumns && row[last].kind == kCellLead &&
      row[last + 1].kind == kCellTrail) {
    row[last + 1] = kUnknownCell;
  }
}

// ---------------------------------------------------------------------------
// Cursor moves
// ---------------------------------------------------------------------------
//
// The cursor is followed across rows and frames. Each move is the shortest of
// CUP and, of what the terminal has, a vertical part (none, LFs or VPA)
// followed by a horizontal one (none, CUF, BSs, CR, CR and CUF, or CHA). LF
// never crosses a scroll region's margin: at the bottom one it scrolls.

constexpr int kMaxRepeatedMoves = 4;  // LF or BS written out at most this many times
// Room for a vertical part and a horizontal one, each at its longest; a move
// chosen is never longer than CUP.
constexpr size_t kMoveCapacity = 2 * kMaxRepeatedMoves * kControlStringSize + 32;

struct ShortestMove {
  char bytes[kMoveCapacity];
  size_t length = SIZE_MAX;
  void Offer(const Output& candidate) {
    if (candidate.length >= length) return;
    std::memcpy(bytes, candidate.data, candidate.length);
    length = candidate.length;
  }
};

// Whether LF takes the cursor from row y to y + 1 without scrolling or
// crossing a margin.
bool LineFeedMoves(const Presenter& p, int y) {
  if (y + 1 >= p.rows) return false;
  if (p.regionTop >= 0 && (y == p.regionBottom || y + 1 == p.regionTop)) return false;
  return true;
}

// The horizontal part of a move on the cursor's row, from `pen`'s column.
void OfferColumnMoves(ShortestMove& best, const TerminalAbilities& a, const Output& prefix,
                      const TerminalPen& pen, int x) {
  char buffer[kMoveCapacity];
  auto start = [&]() {
    Output o{buffer, 0, sizeof buffer};
    Append(o, prefix.data, prefix.length);
    return o;
  };
  if (pen.columnKnown && pen.x == x) {
    best.Offer(start());
    return;
  }
  if (a.columnAddress) {
    Output cha = start();
    AppendCsi(cha, x + 1, kColumnAddressFinal);
    best.Offer(cha);
  }
  if (a.carriageReturn.Has() && (x == 0 || a.cursorForward)) {
    Output cr = start();
    Append(cr, a.carriageReturn);
    if (x > 0) AppendCsi(cr, x, kCursorForwardFinal);
    best.Offer(cr);
  }
  if (!pen.columnKnown) return;
  if (x > pen.x && a.cursorForward) {
    Output forward = start();
    AppendCsi(forward, x - pen.x, kCursorForwardFinal);
    best.Offer(forward);
  } else if (x < pen.x && pen.x - x <= kMaxRepeatedMoves && a.cursorLeft.Has() && !pen.pastEdge) {
    Output back = start();
    for (int i = x; i < pen.x; ++i) Append(back, a.cursorLeft);
    best.Offer(back);
  }
}

// Appends the shortest move to (x, y) and updates the pen.
void MoveTo(const Presenter& p, Output& o, TerminalPen& pen, int x, int y) {
  if (pen.rowKnown && pen.columnKnown && pen.x == x && pen.y == y) return;
  const TerminalAbilities& a = p.abilities;
  ShortestMove best;
  char buffer[kMoveCapacity];
  Output cup{buffer, 0, sizeof buffer};
  AppendCursorPosition(cup, x, y);
  best.Offer(cup);
  char prefixBuffer[kMoveCapacity];
  if (pen.rowKnown && pen.y == y) {
    OfferColumnMoves(best, a, Output{prefixBuffer, 0, sizeof prefixBuffer}, pen, x);
  }
  if (a.cursorDown.Has() && pen.rowKnown && y > pen.y && y - pen.y <= kMaxRepeatedMoves) {
    Output feeds{prefixBuffer, 0, sizeof prefixBuffer};
    bool allowed = true;
    for (int row = pen.y; row < y && allowed; ++row) {
      allowed = LineFeedMoves(p, row);
      Append(feeds, a.cursorDown);
    }
    if (allowed) OfferColumnMoves(best, a, feeds, pen, x);
  }
  if (a.rowAddress) {
    Output vpa{prefixBuffer, 0, sizeof prefixBuffer};
    AppendCsi(vpa, y + 1, kRowAddressFinal);
    OfferColumnMoves(best, a, vpa, pen, x);
  }
  Append(o, best.bytes, best.length);
  // Only a move that leaves the column can have left the edge.
  pen.pastEdge = pen.pastEdge && pen.columnKnown && pen.x == x;
  pen.rowKnown = pen.columnKnown = true;
  pen.x = x;
  pen.y = y;
}

// The pen keeps the buffer's colours even without colours on the terminal:
// a blank looks the same either way, so what an erase leaves stays known.
void PenColours(const Presenter& p, Output& o, TerminalPen& pen, uint16_t attribute) {
  int colours = attribute & kColourMask;
  if (pen.colours == colours) return;
  AppendColours(o, static_cast<uint16_t>(colours), Monochrome(p));
  pen.colours = colours;
}

// A control other than a write or a line feed comes next: right after the
// last column was written, the cursor is placed anew.
void LeaveEdge(TerminalPen& pen) {
  if (pen.pastEdge) pen.columnKnown = false;
}

void PenAdvance(TerminalPen& pen, int columns, int terminalColumns) {
  pen.x += columns;
  // With autowrap off the cursor sticks at the last column, and writing
  // there writes there again.
  if (pen.x >= terminalColumns) {
    pen.x = terminalColumns - 1;
    pen.pastEdge = true;
  }
}

// ---------------------------------------------------------------------------
// Drawing glyphs
// ---------------------------------------------------------------------------

void DrawSingle(Presenter& p, Output& o, TerminalPen& pen, const ScreenCell& cell) {
  uint8_t b = cell.byte;
  if (cell.kind == kCellSingle && b >= kFirstPrintable && b <= kLastPrintable) {
    AppendByte(o, static_cast<char>(b));
  } else if (cell.kind == kCellSingle && IsShiftJisKana(b) &&
             KanaGlyph(p, b).state == kGlyphDirect) {
    const GlyphEntry& g = KanaGlyph(p, b);
    Append(o, g.bytes, g.length);
  } else {
    // Control bytes, lone halves of a double-byte character and unassigned bytes.
    AppendByte(o, kPlaceholder);
  }
  PenAdvance(pen, 1, p.columns);
}

void DrawDouble(Presenter& p, Output& o, TerminalPen& pen, int x, int y, const ScreenCell& lead,
                const ScreenCell& trail) {
  if (x + 1 >= p.columns) {
    // Only the left half fits on the terminal: show the cell blank.
    AppendByte(o, static_cast<char>(kBlankByte));
    PenAdvance(pen, 1, p.columns);
    return;
  }
  const GlyphEntry& g = DoubleGlyph(p, lead.byte, trail.byte);
  switch (g.state) {
    case kGlyphDirect:
      Append(o, g.bytes, g.length);
      PenAdvance(pen, 2, p.columns);
      break;
    case kGlyphPadded:
      // Terminals disagree on the width of these: blanks cover both columns,
      // the glyph goes over the left one, and where the cursor ends on the
      // row is unknown.
      Append(o, "  ");
      PenAdvance(pen, 2, p.columns);
      MoveTo(p, o, pen, x, y);
      Append(o, g.bytes, g.length);
      pen.columnKnown = false;
      break;
    default:
      AppendByte(o, kPlaceholder);
      AppendByte(o, kPlaceholder);
      PenAdvance(pen, 2, p.columns);
      break;
  }
}

// Draws the glyph of `want` at x with the cursor already there; returns its width.
int DrawGlyph(Presenter& p, Output& o, TerminalPen& pen, int y, const ScreenCell* want,
              ScreenCell* shown, int x) {
  int width = GlyphWidth(want, x);
  ForgetBrokenNeighbours(shown, x, width);
  PenColours(p, o, pen, want[x].attribute);
  if (width == 2) {
    DrawDouble(p, o, pen, x, y, want[x], want[x + 1]);
    shown[x + 1] = want[x + 1];
  } else {
    DrawSingle(p, o, pen, want[x]);
  }
  shown[x] = want[x];
  return width;
}

bool IsPaddedGlyph(Presenter& p, const ScreenCell* row, int x) {
  return IsPair(row, x) && x + 1 < p.columns &&
         DoubleGlyph(p, row[x].byte, row[x + 1].byte).state == kGlyphPadded;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
//
// A row is written left to right. Before each changed glyph the cursor either
// moves or rewrites the unchanged glyphs on its way, whichever is shorter; a
// run of blanks may be erased with ECH, and a blank rest of the line with EL.

constexpr int kMinEraseCells = 4;  // ECH of fewer cells never beats writing blanks
// A cursor move before a run of changed glyphs costs about this many bytes.
constexpr int kMoveBytes = 3;

// Takes the cursor to glyph x of row y, rewriting the unchanged glyphs between
// the cursor and x when that is shorter than a move.
void ReachGlyph(Presenter& p, Output& o, TerminalPen& pen, int y, const ScreenCell* want,
                ScreenCell* shown, const bool* starts, int x) {
  char moveBuffer[kMoveCapacity];
  Output move{moveBuffer, 0, sizeof moveBuffer};
  TerminalPen moved = pen;
  MoveTo(p, move, moved, x, y);
  if (move.length > 1 && pen.rowKnown && pen.columnKnown && pen.y == y && pen.x < x &&
      starts[pen.x]) {
    char rewriteBuffer[kMoveCapacity + kMaxBytesPerCell];
    Output rewrite{rewriteBuffer, 0, sizeof rewriteBuffer};
    TerminalPen rewritten = pen;
    int at = pen.x;
    bool possible = true;
    while (possible && at < x) {
      // Only glyphs that are written straight and already shown qualify.
      possible = !IsPaddedGlyph(p, want, at) && !GlyphChanged(shown, want, at) &&
                 rewrite.length < move.length;
      if (possible) at += DrawGlyph(p, rewrite, rewritten, y, want, shown, at);
    }
    if (possible && at == x && rewritten.columnKnown && rewrite.length < move.length) {
      Append(o, rewrite.data, rewrite.length);
      pen = rewritten;
      return;
    }
  }
  Append(o, move.data, move.length);
  pen = moved;
}

// Bytes a move along the row from column `from` to `to` costs at least.
size_t ColumnMoveBytes(const Presenter& p, int from, int to) {
  if (from == to) return 0;
  char buffer[kMoveCapacity];
  Output o{buffer, 0, sizeof buffer};
  if (!p.abilities.cursorForward) {
    if (p.abilities.columnAddress) {
      AppendCsi(o, to + 1, kColumnAddressFinal);
    } else {
      AppendCursorPosition(o, to, 1);
    }
    return o.length;
  }
  AppendCsi(o, to - from, kCursorForwardFinal);
  size_t forward = o.length;
  size_t rewrite = static_cast<size_t>(to - from);
  return forward < rewrite ? forward : rewrite;
}

// Erase what a run of blanks from x on allows, if that is cheaper than writing
// them. Returns the column to go on from, or -1 when nothing was erased.
int TryErase(Presenter& p, Output& o, TerminalPen& pen, int y, const ScreenCell* want,
             ScreenCell* shown, const bool* starts, int x, int columns) {
  const TerminalAbilities& a = p.abilities;
  if (!ErasesToBlanks(p) || !IsBlankCell(want[x]) || shown[x].kind == kCellTrail) return -1;
  uint16_t attribute = want[x].attribute;
  int end = x;
  while (end < columns && IsBlankCell(want[end]) && want[end].attribute == attribute) ++end;
  // What writing them costs, roughly: each changed blank, and a short move
  // between separate changed runs.
  int lastChanged = x;
  size_t writeBytes = 0;
  bool inRun = false;
  for (int i = x; i < end; ++i) {
    bool changed = CellsDiffer(shown[i], want[i]);
    if (changed) {
      writeBytes += 1 + (inRun || i == x ? 0 : 3);
      lastChanged = i;
    }
    inRun = changed;
  }
  // EL clears to the terminal's edge: beyond the tracked columns the screen
  // must be black, as the clear left it.
  bool toEdgeBlank = end == columns && (columns == p.columns || HasBlackBackground(attribute));
  if (toEdgeBlank && a.eraseLine.Has() && std::strlen(a.eraseLine.text) < writeBytes) {
    LeaveEdge(pen);
    ReachGlyph(p, o, pen, y, want, shown, starts, x);
    if (!Monochrome(p)) PenColours(p, o, pen, attribute);
    Append(o, a.eraseLine);
    for (int i = x; i < columns; ++i) shown[i] = ErasedCell(p, pen);
    return columns;
  }
  int count = lastChanged - x + 1;
  if (!a.eraseCharacters || count < kMinEraseCells) return -1;
  if (lastChanged + 1 < kScreenColumns && shown[lastChanged].kind == kCellLead) return -1;
  int next = NextChangedGlyph(shown, want, lastChanged + 1, columns);
  char buffer[kMoveCapacity];
  Output ech{buffer, 0, sizeof buffer};
  AppendCsi(ech, count, kEraseCharactersFinal);
  size_t eraseCost = ech.length + (next < columns ? ColumnMoveBytes(p, x, next) : 0);
  size_t writeCost =
      static_cast<size_t>(count) + (next < columns ? ColumnMoveBytes(p, lastChanged + 1, next) : 0);
  if (eraseCost >= writeCost) return -1;
  LeaveEdge(pen);
  ReachGlyph(p, o, pen, y, want, shown, starts, x);
  if (!Monochrome(p)) PenColours(p, o, pen, attribute);
  Append(o, ech.data, ech.length);
  for (int i = x; i <= lastChanged; ++i) shown[i] = ErasedCell(p, pen);
  return lastChanged + 1;
}

// The bytes of the glyph of `want` at x if REP may repeat it on this
// terminal, else 0: a glyph written as it is, of one byte where the
// terminal repeats only those.
int RepeatableGlyphBytes(Presenter& p, const ScreenCell* want, int x) {
  if (!p.abilities.repeat) return 0;
  const ScreenCell& c = want[x];
  int length = 0;
  if (IsPair(want, x)) {
    const GlyphEntry& g = DoubleGlyph(p, c.byte, want[x + 1].byte);
    length = x + 1 < p.columns && g.state == kGlyphDirect ? g.length : 0;
  } else if (c.kind == kCellSingle && c.byte >= kFirstPrintable && c.byte <= kLastPrintable) {
    length = 1;
  } else if (c.kind == kCellSingle && IsShiftJisKana(c.byte) &&
             KanaGlyph(p, c.byte).state == kGlyphDirect) {
    length = KanaGlyph(p, c.byte).length;
  }
  return length == 1 || p.abilities.repeatAnyCharacter ? length : 0;
}

// Right after the glyph of `want` at x was written: repeats it with REP over
// the copies of it that follow, up to the last that changed, when that is
// shorter than writing the changed ones. Returns the column after the last
// copy repeated; x + its width when none was.
int RepeatGlyph(Presenter& p, Output& o, TerminalPen& pen, const ScreenCell* want,
                ScreenCell* shown, int x, int columns) {
  const int width = GlyphWidth(want, x);
  const int bytes = RepeatableGlyphBytes(p, want, x);
  if (bytes == 0) return x + width;
  const auto sameGlyph = [&](int at) {
    if (at + width > columns || GlyphWidth(want, at) != width) return false;
    for (int i = 0; i < width; ++i) {
      if (CellsDiffer(want[at + i], want[x + i])) return false;
    }
    return true;
  };
  // Without REP: the copies that changed written, and the unchanged ones
  // between them written again or moved over, whichever is shorter.
  int copies = 0;
  int without = 0;
  int unchanged = 0;
  for (int k = 1, at = x + width; sameGlyph(at); ++k, at += width) {
    if (!GlyphChanged(shown, want, at)) {
      ++unchanged;
      continue;
    }
    without += bytes + std::min(unchanged * bytes, kMoveBytes);
    unchanged = 0;
    copies = k;
  }
  if (copies == 0) return x + width;
  char buffer[kCsiCapacity];
  Output repeat{buffer, 0, sizeof buffer};
  AppendCsi(repeat, copies, kRepeatFinal);
  if (repeat.length >= static_cast<size_t>(without)) return x + width;
  Append(o, repeat.data, repeat.length);
  const int end = x + width * (copies + 1);
  ForgetBrokenNeighbours(shown, x + width, end - x - width);
  for (int i = x + width; i < end; ++i) shown[i] = want[i];
  PenAdvance(pen, end - x - width, p.columns);
  return end;
}

// Writes row y from what `shown` says it shows to `want`: the glyphs that
// start from `from` up to `to`.
void WriteRow(Presenter& p, Output& o, TerminalPen& pen, int y, const ScreenCell* want,
              ScreenCell* shown, int from = 0, int to = kScreenColumns) {
  int columns = TrackedColumns(p);
  bool starts[kScreenColumns + 1] = {};
  for (int x = 0; x < columns; x += GlyphWidth(want, x)) starts[x] = true;
  int x = from;
  for (;;) {
    x = NextChangedGlyph(shown, want, x, columns);
    if (x >= columns || x >= to) break;
    int after = TryErase(p, o, pen, y, want, shown, starts, x, columns);
    if (after >= 0) {
      x = after;
      continue;
    }
    ReachGlyph(p, o, pen, y, want, shown, starts, x);
    DrawGlyph(p, o, pen, y, want, shown, x);
    x = RepeatGlyph(p, o, pen, want, shown, x, columns);
  }
}

// ---------------------------------------------------------------------------
// Shifting a row
// ---------------------------------------------------------------------------
//
// When a row's content moved by one column, deleting or inserting one cell
// (DCH, ICH) moves it on the terminal too. Trying each shift is cheap next to
// sending bytes: every way is written into scratch and the shortest is sent.
//
// Terminals agree on a shift only where it splits no two-column glyph, so a
// row is shifted only at a cell known to hold a one-column glyph (a
// two-column one is first blanked), and whatever a shift leaves of a glyph
// it cut, at the cursor or at the terminal's edge, is drawn again. They
// also disagree on a two-column glyph that a deletion brings to the cursor
// (kitty drops it): that glyph is drawn again too.

using Shift = RowShift;

// The terminal's control for `shift`; empty when it has none.
const ControlString& ShiftControl(const Presenter& p, Shift shift) {
  return shift == Shift::kDelete ? p.abilities.deleteCharacter : p.abilities.insertCharacter;
}

// Shifts row y at column x on the terminal and in `row`; false when that
// cannot be done without harm.
bool ShiftRow(Presenter& p, Output& o, TerminalPen& pen, int y, ScreenCell* row, Shift shift,
              int x) {
  int columns = TrackedColumns(p);
  if (!ShiftControl(p, shift).Has()) return false;
  // Never at the right half of a two-column glyph, nor where what the
  // terminal holds is unknown: it may be half of one.
  if (row[x].kind == kCellTrail || row[x].kind == kUnknownKind) return false;
  bool wider = columns < p.columns;  // the terminal has columns the game does not use
  if (shift == Shift::kInsert && wider &&
      !(ErasesToBlanks(p) && IsBlankCell(row[columns - 1]) &&
        HasBlackBackground(row[columns - 1].attribute))) {
    return false;  // would push the game's cells into the unused columns
  }
  if (!Monochrome(p) && (pen.colours < 0 || (wider && !HasBlackBackground(pen.colours)))) {
    PenColours(p, o, pen, kClearAttribute);  // what the shift brings in at the far edge
  }
  LeaveEdge(pen);
  MoveTo(p, o, pen, x, y);
  if (shift == Shift::kDelete && IsPair(row, x)) {
    // Terminals differ on deleting the left half of a two-column glyph (tmux
    // deletes both columns): blank the glyph first. What is left of its right
    // half moves into x, and is unknown.
    AppendByte(o, static_cast<char>(kBlankByte));
    PenAdvance(pen, 1, p.columns);
    MoveTo(p, o, pen, x, y);
    row[x] = Blank(pen.colours);
    row[x + 1] = kUnknownCell;
  }
  Append(o, ShiftControl(p, shift));
  if (shift == Shift::kDelete) {
    std::memmove(row + x, row + x + 1, sizeof(ScreenCell) * static_cast<size_t>(columns - 1 - x));
    row[columns - 1] = wider ? kUnknownCell : ErasedCell(p, pen);
    if (IsPair(row, x)) row[x] = row[x + 1] = kUnknownCell;  // brought to the cursor
  } else {
    std::memmove(row + x + 1, row + x, sizeof(ScreenCell) * static_cast<size_t>(columns - 1 - x));
    row[x] = ErasedCell(p, pen);
  }
  ForgetHalfGlyphs(row, columns);
  return true;
}

// The least columns between the runs of changes a frame may be written in
// two sweeps across.
constexpr int kLeastSplitGap = 8;

// Where the last run of changes of a row that `shown` shows (already
// shifted) begins, if another run ends well before it or it is the only one
// and begins well inside the row; `columns` otherwise.
int LastRunStart(const ScreenCell* shown, const ScreenCell* want, int columns) {
  int runStart = columns;
  int previousEnd = -kLeastSplitGap;
  int lastEnd = -kLeastSplitGap;
  for (int x = NextChangedGlyph(shown, want, 0, columns); x < columns;
       x = NextChangedGlyph(shown, want, x, columns)) {
    if (x > lastEnd) {
      previousEnd = lastEnd;
      runStart = x;
    }
    x += GlyphWidth(want, x);
    lastEnd = x;
  }
  return runStart < columns && runStart - previousEnd >= kLeastSplitGap ? runStart : columns;
}

// Brings row y up to date the shortest way: as it is, or after a shift at
// column 0 or at its first changed glyph. Keeps the way taken, and where
// its last run of changes begins, for a frame written in two sweeps.
void PresentRow(Presenter& p, Output& o, int y, const ScreenCell* want) {
  ScreenCell* shown = p.shown[y];
  int columns = TrackedColumns(p);
  p.rowWays[y] = RowWay{};
  p.rowSplits[y] = columns;
  int first = NextChangedGlyph(shown, want, 0, columns);
  if (first >= columns) return;
  p.rowSplits[y] = LastRunStart(shown, want, columns);
  if (!p.abilities.insertCharacter.Has() && !p.abilities.deleteCharacter.Has()) {
    WriteRow(p, o, p.pen, y, want, shown);
    return;
  }
  const size_t rowBytes = sizeof(ScreenCell) * kScreenColumns;
  Output best{p.bestBytes, 0, sizeof p.bestBytes};
  TerminalPen bestPen = p.pen;
  std::memcpy(p.bestRow, shown, rowBytes);
  WriteRow(p, best, bestPen, y, want, p.bestRow);
  const RowWay ways[] = {
      {Shift::kDelete, 0}, {Shift::kInsert, 0}, {Shift::kDelete, first}, {Shift::kInsert, first}};
  // With the first change at column 0 the last two ways are the first two.
  const int wayCount = first == 0 ? 2 : 4;
  for (int i = 0; i < wayCount; ++i) {
    const RowWay& way = ways[i];
    std::memcpy(p.trialRow, shown, rowBytes);
    Output trial{p.trialBytes, 0, sizeof p.trialBytes};
    TerminalPen pen = p.pen;
    if (!ShiftRow(p, trial, pen, y, p.trialRow, way.shift, way.x)) continue;
    const int split = LastRunStart(p.trialRow, want, columns);
    WriteRow(p, trial, pen, y, want, p.trialRow);
    if (trial.length < best.length) {
      std::memcpy(p.bestBytes, p.trialBytes, trial.length);
      best.length = trial.length;
      std::memcpy(p.bestRow, p.trialRow, rowBytes);
      bestPen = pen;
      p.rowWays[y] = way;
      p.rowSplits[y] = split;
    }
  }
  Append(o, best.data, best.length);
  std::memcpy(shown, p.bestRow, rowBytes);
  p.pen = bestPen;
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------
//
// When a band of rows shows the shown rows moved up or down by one, the band
// becomes the scroll region and scrolls by one line; only the row that comes
// in is written. The band is chosen by the cells it saves, less what setting
// the region and scrolling cost.

constexpr int kRegionBytes = 8;  // DECSTBM with two-digit rows
constexpr int kScrollBytes = 3;

enum class Scroll { kNone, kUp, kDown };

struct ScrollPlan {
  Scroll direction = Scroll::kNone;
  int top = 0;
  int bottom = 0;
  int gain = 0;
};

// Roughly the bytes the glyph of `want` at x is written with.
int GlyphBytes(Presenter& p, const ScreenCell* want, int x) {
  const ScreenCell& c = want[x];
  if (IsPair(want, x)) {
    const GlyphEntry& g = DoubleGlyph(p, c.byte, want[x + 1].byte);
    if (g.state == kGlyphPadded) return g.length + 2 + kMoveBytes;  // over two blanks
    return g.state == kGlyphDirect ? g.length : 2;
  }
  if (c.kind == kCellSingle && IsShiftJisKana(c.byte) &&
      KanaGlyph(p, c.byte).state == kGlyphDirect) {
    return KanaGlyph(p, c.byte).length;
  }
  return 1;
}

// Roughly the bytes that bring `shown`, moved right by `offset` columns, to
// `want`: each changed glyph's own, and a move before each run of them.
// Cells moved in from outside count as changed.
int RowBytes(Presenter& p, const ScreenCell* shown, const ScreenCell* want, int offset,
             int columns) {
  ScreenCell moved[kScreenColumns];
  for (int x = 0; x < kScreenColumns; ++x) {
    const int from = x - offset;
    moved[x] = from >= 0 && from < columns ? shown[from] : kUnknownCell;
  }
  int bytes = 0;
  bool inRun = false;
  for (int x = 0; x < columns; x += GlyphWidth(want, x)) {
    const bool changed = GlyphChanged(moved, want, x);
    if (changed) bytes += GlyphBytes(p, want, x) + (inRun ? 0 : kMoveBytes);
    inRun = changed;
  }
  return bytes;
}

// Roughly what bringing `shown` to `want` costs, in bytes: as it is, or after
// a one-column shift where the terminal can shift.
int RowCost(Presenter& p, const ScreenCell* shown, const ScreenCell* want, int columns) {
  int cost = RowBytes(p, shown, want, 0, columns);
  if (cost == 0) return cost;
  for (int offset : {-1, 1}) {
    // Moved left by a deletion, right by an insertion.
    if (!ShiftControl(p, offset < 0 ? Shift::kDelete : Shift::kInsert).Has()) continue;
    int shifted = RowBytes(p, shown, want, offset, columns) + kScrollBytes;
    if (shifted < cost) cost = shifted;
  }
  return cost;
}

ScrollPlan PlanScroll(Presenter& p, const Picture& picture, int fillColours) {
  ScrollPlan plan;
  int rows = TrackedRows(p);
  int columns = TrackedColumns(p);
  ScreenCell blankRow[kScreenColumns];
  for (ScreenCell& c : blankRow) c = ErasesToBlanks(p) ? Blank(fillColours) : kUnknownCell;
  // Per row: cells to write as things are, after moving up, after moving down,
  // and as the blank row a scroll brings in.
  int stay[kScreenRows], up[kScreenRows], down[kScreenRows], fresh[kScreenRows];
  for (int y = 0; y < rows; ++y) {
    fresh[y] = RowBytes(p, blankRow, picture[y], 0, columns);
    stay[y] = RowCost(p, p.shown[y], picture[y], columns);
    up[y] = y + 1 < rows ? RowCost(p, p.shown[y + 1], picture[y], columns) : fresh[y];
    down[y] = y > 0 ? RowCost(p, p.shown[y - 1], picture[y], columns) : fresh[y];
  }
  // Cells saved by moving rows up (or down) into row y, summed from the top.
  int savedUpBefore[kScreenRows + 1] = {};
  int savedDownBefore[kScreenRows + 1] = {};
  for (int y = 0; y < rows; ++y) {
    savedUpBefore[y + 1] = savedUpBefore[y] + stay[y] - up[y];
    savedDownBefore[y + 1] = savedDownBefore[y] + stay[y] - down[y];
  }
  const bool canUp = p.abilities.scrollUpDown || p.abilities.scrollForward.Has();
  const bool canDown = p.abilities.scrollUpDown || p.abilities.scrollReverse.Has();
  for (int top = 0; top < rows; ++top) {
    for (int bottom = top + 1; bottom < rows; ++bottom) {
      int cost = kScrollBytes + (top == p.regionTop && bottom == p.regionBottom ? 0 : kRegionBytes);
      int gainUp = savedUpBefore[bottom] - savedUpBefore[top] + stay[bottom] - fresh[bottom] - cost;
      int gainDown =
          savedDownBefore[bottom + 1] - savedDownBefore[top + 1] + stay[top] - fresh[top] - cost;
      if (canUp && gainUp > plan.gain) plan = {Scroll::kUp, top, bottom, gainUp};
      if (canDown && gainDown > plan.gain) plan = {Scroll::kDown, top, bottom, gainDown};
    }
  }
  return plan;
}

// Scrolls the band whose scroll looks cheapest, if any looks cheaper than
// none; false when none does.
bool ScrollBand(Presenter& p, Output& o, const Picture& picture) {
  if (!p.abilities.scrollRegion) return false;
  // A scroll pays only when at least two rows changed.
  int changedRows = 0;
  for (int y = 0; y < TrackedRows(p) && changedRows < 2; ++y) {
    if (std::memcmp(p.shown[y], picture[y], sizeof(ScreenCell) * kScreenColumns) != 0) {
      ++changedRows;
    }
  }
  if (changedRows < 2) return false;
  TerminalPen& pen = p.pen;
  // The line a scroll brings in is erased in the current background, right
  // across the terminal: it must be black, as the clear left the screen.
  int fill = !Monochrome(p) && HasBlackBackground(pen.colours) ? pen.colours : kClearAttribute;
  ScrollPlan plan = PlanScroll(p, picture, fill);
  if (plan.direction == Scroll::kNone) return false;
  if (!Monochrome(p)) PenColours(p, o, pen, static_cast<uint16_t>(fill));
  if (plan.top != p.regionTop || plan.bottom != p.regionBottom) {
    char region[kCsiCapacity];
    Append(o, region, WriteCsi(region, kScrollRegionFinal, plan.top + 1, plan.bottom + 1));
    p.regionTop = plan.top;
    p.regionBottom = plan.bottom;
    // DECSTBM takes the cursor home.
    pen.rowKnown = pen.columnKnown = true;
    pen.x = pen.y = 0;
  }
  const size_t rowBytes = sizeof(ScreenCell) * kScreenColumns;
  int enters;
  if (plan.direction == Scroll::kUp) {
    if (p.abilities.scrollUpDown) {
      AppendCsi(o, 1, kScrollUpFinal);
    } else {
      MoveTo(p, o, pen, pen.columnKnown ? pen.x : 0, plan.bottom);
      Append(o, p.abilities.scrollForward);  // at the bottom margin: scrolls the region up
    }
    std::memmove(p.shown[plan.top], p.shown[plan.top + 1],
                 rowBytes * static_cast<size_t>(plan.bottom - plan.top));
    enters = plan.bottom;
  } else {
    if (p.abilities.scrollUpDown) {
      AppendCsi(o, 1, kScrollDownFinal);
    } else {
      MoveTo(p, o, pen, pen.columnKnown ? pen.x : 0, plan.top);
      Append(o, p.abilities.scrollReverse);  // at the top margin: scrolls the region down
    }
    std::memmove(p.shown[plan.top + 1], p.shown[plan.top],
                 rowBytes * static_cast<size_t>(plan.bottom - plan.top));
    enters = plan.top;
  }
  for (ScreenCell& c : p.shown[enters]) c = ErasedCell(p, pen);
  return true;
}

void SaveState(const Presenter& p, PresenterState& state) {
  std::memcpy(state.shown, p.shown, sizeof state.shown);
  state.pen = p.pen;
  state.regionTop = p.regionTop;
  state.regionBottom = p.regionBottom;
}

void RestoreState(Presenter& p, const PresenterState& state) {
  std::memcpy(p.shown, state.shown, sizeof p.shown);
  p.pen = state.pen;
  p.regionTop = state.regionTop;
  p.regionBottom = state.regionBottom;
}

// The least rows whose last runs of changes begin at one column for a frame
// to be tried in two sweeps.
constexpr int kLeastSplitRows = 3;

// The column most rows' last runs of changes begin at, if at least
// kLeastSplitRows do; -1 otherwise.
int CommonSplit(const Presenter& p) {
  int counts[kScreenColumns] = {};
  int best = -1;
  for (int y = 0; y < TrackedRows(p); ++y) {
    const int split = p.rowSplits[y];
    if (split >= TrackedColumns(p)) continue;
    if (++counts[split] >= kLeastSplitRows && (best < 0 || counts[split] > counts[best])) {
      best = split;
    }
  }
  return best;
}

// Brings every row up to date. Where many rows change at both ends, as when
// a sideways scroll shifts them and writes the seam of the two areas, two
// sweeps can be shorter than one: the row starts, their shifts first, top to
// bottom, then the rest from the common column down the screen, where each
// row's cursor move is a short one from the row above. Both are written, and
// the shorter kept.
void PresentRows(Presenter& p, Output& o, const Picture& picture) {
  const int rows = TrackedRows(p);
  SaveState(p, p.beforeRows);
  const size_t start = o.length;
  for (int y = 0; y < rows; ++y) PresentRow(p, o, y, picture[y]);
  const int split = CommonSplit(p);
  if (split < 0) return;
  SaveState(p, p.afterRows);
  RestoreState(p, p.beforeRows);
  Output sweeps{p.sweepsOut, 0, sizeof p.sweepsOut};
  for (int y = 0; y < rows; ++y) {
    const RowWay& way = p.rowWays[y];
    if (way.shift != Shift::kNone) {
      // The same shift succeeded on the same row before.
      (void)ShiftRow(p, sweeps, p.pen, y, p.shown[y], way.shift, way.x);
    }
    WriteRow(p, sweeps, p.pen, y, picture[y], p.shown[y], 0, split);
  }
  for (int y = 0; y < rows; ++y) WriteRow(p, sweeps, p.pen, y, picture[y], p.shown[y], split);
  if (sweeps.length < o.length - start) {
    o.length = start;
    Append(o, sweeps.data, sweeps.length);
  } else {
    RestoreState(p, p.afterRows);
  }
}

// Brings the terminal to `picture`, scrolling a band first where that comes
// out shorter: the cost of a scroll is only estimated beforehand, so with a
// scroll in view the frame is written both ways and the shorter kept.
void PresentChanges(Presenter& p, Output& o, const Picture& picture) {
  SaveState(p, p.beforeScroll);
  Output scrolled{p.scrolledOut, 0, sizeof p.scrolledOut};
  if (!ScrollBand(p, scrolled, picture)) {
    PresentRows(p, o, picture);
    return;
  }
  PresentRows(p, scrolled, picture);
  SaveState(p, p.afterScroll);
  RestoreState(p, p.beforeScroll);
  const size_t start = o.length;
  PresentRows(p, o, picture);
  if (scrolled.length < o.length - start) {
    o.length = start;
    Append(o, scrolled.data, scrolled.length);
    RestoreState(p, p.afterScroll);
  }
}

// ---------------------------------------------------------------------------
// Repaint and the note for a terminal too small
// ---------------------------------------------------------------------------

void ForgetShown(Presenter& p) {
  for (auto& row : p.shown) {
    for (auto& cell : row) cell = kUnknownCell;
  }
}

// Clears the screen in the game's black; the scroll region goes back to the
// whole screen, which also takes the cursor home.
void ClearTerminal(Presenter& p, Output& o) {
  TerminalPen& pen = p.pen;
  pen = TerminalPen{false, false, 0, 0, kClearAttribute, false};
  if (p.abilities.scrollRegion) {
    Append(o, kResetRegion);
    pen.rowKnown = pen.columnKnown = true;
  }
  p.regionTop = p.regionBottom = -1;
  Append(o, Monochrome(p) ? kClearScreenMonochrome : kClearScreen);
  if (ErasesToBlanks(p)) {
    for (auto& row : p.shown) {
      for (auto& cell : row) cell = Blank(kClearAttribute);
    }
  } else {
    ForgetShown(p);
  }
}

void DrawNote(Presenter& p, Output& o) {
  ClearTerminal(p, o);
  TerminalPen& pen = p.pen;
  // Each line is cut at the terminal's edge, however narrow it is.
  char line[64];
  Output text{line, 0, sizeof line};
  for (int row = 0; row < 3 && row < p.rows; ++row) {
    text.length = 0;
    if (row == 0) {
      Append(text, kNoteFirstLine);
    } else if (row == 1) {
      Append(text, "to at least ");
      AppendNumber(text, p.minColumns);
      Append(text, " x ");
      AppendNumber(text, p.minRows);
      Append(text, ".");
    } else {
      Append(text, "It is now ");
      AppendNumber(text, p.columns);
      Append(text, " x ");
      AppendNumber(text, p.rows);
      Append(text, ".");
    }
    size_t fit = text.length < static_cast<size_t>(p.columns) ? text.length : p.columns;
    MoveTo(p, o, pen, 0, row);
    Append(o, line, fit);
    PenAdvance(pen, static_cast<int>(fit), p.columns);
  }
  ForgetShown(p);
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void OpenPresenter(Presenter& p) {
  SetPresenterEncoder(p, nullptr, nullptr);
  p.syncOutput = false;
  p.monochrome = false;
  p.abilities = TerminalAbilities{};
  p.pen = TerminalPen{false, false, 0, 0, -1, false};
  p.regionTop = p.regionBottom = -1;
  p.length = 0;
  p.minColumns = kMinScreenColumns;
  p.minRows = kMinScreenRows;
  ResizePresenter(p, kScreenColumns, kScreenRows);
}

void SetPresenterEncoder(Presenter& p, GlyphEncoder encoder, void* context) {
  p.encoder = encoder;
  p.encoderContext = context;
  std::memset(p.doubleGlyphs, 0, sizeof p.doubleGlyphs);
  std::memset(p.kanaGlyphs, 0, sizeof p.kanaGlyphs);
}

void SetPresenterAbilities(Presenter& p, const TerminalAbilities& abilities) {
  p.abilities = abilities;
}

void ForgetTerminalContent(Presenter& p) {
  p.repaintAll = true;
  p.noteShown = false;
}

void ResizePresenter(Presenter& p, int columns, int rows) {
  p.columns = columns;
  p.rows = rows;
  ForgetTerminalContent(p);
}

void RequirePresenterSize(Presenter& p, int columns, int rows) {
  p.minColumns = columns > kMinScreenColumns ? columns : kMinScreenColumns;
  p.minRows = rows > kMinScreenRows ? rows : kMinScreenRows;
  p.repaintAll = true;
}

bool PresenterTooSmall(const Presenter& p) {
  return p.columns < p.minColumns || p.rows < p.minRows;
}

size_t RenderScreen(Presenter& p, const ScreenBuffer& screen) {
  p.length = 0;
  if (!p.repaintAll && p.presentedOnce && screen.changeCount == p.lastChangeCount) return 0;
  p.presentedOnce = true;
  p.lastChangeCount = screen.changeCount;
  Output o{p.out, 0, sizeof p.out};
  if (p.syncOutput) Append(o, kSyncBegin);
  size_t opening = o.length;

  if (PresenterTooSmall(p)) {
    if (p.noteShown && !p.repaintAll) return 0;
    DrawNote(p, o);
    p.noteShown = true;
    p.repaintAll = false;
  } else {
    const bool repainted = p.repaintAll;
    if (p.repaintAll) {
      ClearTerminal(p, o);
      p.repaintAll = false;
      p.noteShown = false;
    }
    const Picture& picture = PictureToShow(p, screen);
    if (repainted) {
      PresentRows(p, o, picture);
    } else {
      PresentChanges(p, o, picture);
    }
    if (o.length == opening) return 0;
  }
  if (p.syncOutput) Append(o, kSyncEnd);
  p.length = o.length;
  return p.length;
}

size_t ConvertShiftJisText(Presenter& p, const char* text, char* out, size_t size) {
  if (size == 0) return 0;
  Output o{out, 0, size - 1};
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = t[i];
    const char* bytes = &kPlaceholder;
    size_t length = 1;
    if (b == '\n' || (b >= kFirstPrintable && b <= kLastPrintable)) {
      bytes = text + i;
    } else if (IsShiftJisLead(b) && i + 1 < n && IsShiftJisTrail(t[i + 1])) {
      const GlyphEntry& g = DoubleGlyph(p, b, t[i + 1]);
      ++i;
      if (g.state == kGlyphRefused) {
        bytes = "??";
        length = 2;
      } else {
        bytes = g.bytes;
        length = g.length;
      }
    } else if (IsShiftJisKana(b) && KanaGlyph(p, b).state == kGlyphDirect) {
      bytes = KanaGlyph(p, b).bytes;
      length = KanaGlyph(p, b).length;
    }
    if (o.length + length > o.capacity) break;
    Append(o, bytes, length);
  }
  out[o.length] = '\0';
  return o.length;
}
