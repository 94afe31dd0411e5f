// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The presenter: turns the emulated console buffer into the bytes that bring a
// terminal from what it shows now to the buffer's picture, scrolling and
// shifting what the terminal already shows where that is cheaper than drawing
// it again. It speaks the terminal's protocol (ECMA-48 and xterm's
// additions), not an operating system: it owns no file descriptor, and the
// backend that owns the terminal writes its output and tells it what the
// terminal understands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/device.h"
#include "console/screen_buffer.h"
#include "console/shift_jis.h"
#include "protocol/terminal_abilities.h"

// The most bytes one character of the terminal's encoding can take.
constexpr int kMaxGlyphBytes = 6;
// Bytes one cell can cost at worst: a cursor move, a colour change, the two
// blanks, a move back and the glyph of the two-column trick.
constexpr size_t kMaxBytesPerCell = 48;
// A row's worst: every cell at its worst, and a shift with its moves.
constexpr size_t kMaxBytesPerRow = kMaxBytesPerCell * kScreenColumns + 64;
constexpr size_t kPresenterOutputCapacity = kMaxBytesPerCell * kScreenRows * kScreenColumns + 512;

constexpr int kKanaCount = 0xDF - 0xA1 + 1;

enum GlyphState : uint8_t {
  kGlyphUnknown = 0,  // not converted yet
  kGlyphDirect = 1,   // written as is: one column for a single byte, two for a wide character
  kGlyphPadded = 2,   // ambiguous width: drawn over two blanks, followed by an absolute move
  kGlyphRefused = 3,  // no form in the terminal's encoding: shown as the placeholder
};

// The last step of a glyph's conversion, for a terminal whose encoding is not
// UTF-8: writes the terminal's bytes for `codePoint` to out (at most `room`)
// and answers their count, 0 when the encoding has no form for it. Called
// once per character, the first time it is shown.
using GlyphEncoder = int (*)(void* context, uint32_t codePoint, char* out, int room);

struct GlyphEntry {
  uint8_t state;
  uint8_t length;
  char bytes[kMaxGlyphBytes];
};

// Where the terminal's cursor stands and which colours it writes with, as far
// as the presenter knows.
struct TerminalPen {
  bool rowKnown;
  bool columnKnown;
  int x;
  int y;
  int colours;  // colour attribute; -1 unknown
  // The last column was written last: the cursor stands there, but some
  // terminals count a move back from beyond it (kitty), so none is made.
  bool pastEdge;
};

// How a row is brought up to date: a one-column shift at x first (DCH or
// ICH), or none.
enum class RowShift : uint8_t { kNone, kDelete, kInsert };
struct RowWay {
  RowShift shift = RowShift::kNone;
  int x = 0;
};

// What presenting changes beside the output, kept while two ways are tried.
struct PresenterState {
  ScreenCell shown[kScreenRows][kScreenColumns];
  TerminalPen pen;
  int regionTop;
  int regionBottom;
};

struct Presenter {
  // What the terminal shows now, cell by cell, in the buffer's own terms.
  ScreenCell shown[kScreenRows][kScreenColumns];
  int columns;  // terminal size
  int rows;
  int minColumns;  // below this size the note is shown instead of the game
  int minRows;
  bool repaintAll;  // clear and draw every cell at the next present (start, resize)
  bool noteShown;   // the terminal is too small and shows the note instead of the game
  bool syncOutput;  // the terminal has synchronized output
  // No colours asked for (NO_COLOR): the terminal's own, bright as bold, as
  // for a terminal whose entry has none.
  bool monochrome;
  bool presentedOnce;  // lastChangeCount is meaningful
  uint32_t lastChangeCount;
  TerminalAbilities abilities;
  TerminalPen pen;
  // The buffer's cells as a terminal without colours shows them.
  ScreenCell monochromeCells[kScreenRows][kScreenColumns];
  // The scroll region set on the terminal, rows counted from 0; -1 when it is
  // the whole screen.
  int regionTop;
  int regionBottom;
  // The terminal's encoding: UTF-8 when encoder is null.
  GlyphEncoder encoder;
  void* encoderContext;
  GlyphEntry doubleGlyphs[kShiftJisLeadCount][256];
  GlyphEntry kanaGlyphs[kKanaCount];
  size_t length;  // bytes in out
  char out[kPresenterOutputCapacity];
  // Scratch for choosing how to bring one row up to date: each way is written
  // out in full, and the shortest is kept.
  ScreenCell trialRow[kScreenColumns];
  ScreenCell bestRow[kScreenColumns];
  char trialBytes[kMaxBytesPerRow];
  char bestBytes[kMaxBytesPerRow];
  // Scratch for choosing whether to scroll: the frame is written both ways.
  PresenterState beforeScroll;
  PresenterState afterScroll;
  char scrolledOut[kPresenterOutputCapacity];
  // Per row, how the present under way brought it up to date and where its
  // last run of changes began; scratch for writing a frame in two sweeps.
  RowWay rowWays[kScreenRows];
  int rowSplits[kScreenRows];
  PresenterState beforeRows;
  PresenterState afterRows;
  char sweepsOut[kPresenterOutputCapacity];
};

// Prepares the presenter for a UTF-8 terminal of the buffer's size that
// understands none of the optional sequences.
void OpenPresenter(Presenter& presenter);

// A terminal whose encoding is not UTF-8: characters reach it through
// `encoder`, called with `context`; a null encoder is UTF-8 again. Forgets the
// glyphs converted so far.
void SetPresenterEncoder(Presenter& presenter, GlyphEncoder encoder, void* context);

// What the terminal understands; none until set. Takes effect at the next present.
void SetPresenterAbilities(Presenter& presenter, const TerminalAbilities& abilities);

// The terminal's content is unknown (a resize, a repaint asked for, the
// process continued after a stop): the next present resets the scroll region,
// clears the screen and draws everything.
void ForgetTerminalContent(Presenter& presenter);

// A new terminal size: forgets the terminal's content.
void ResizePresenter(Presenter& presenter, int columns, int rows);

// Raises the least size the game is shown at (never below the plain game's
// kMinScreenColumns by kMinScreenRows); the next present draws anew.
void RequirePresenterSize(Presenter& presenter, int columns, int rows);

// Whether the terminal is smaller than the least size: then the note is shown
// instead of the game.
bool PresenterTooSmall(const Presenter& presenter);

// Fills presenter.out with the bytes that show `screen` and returns their
// count; 0 when the terminal already shows it.
size_t RenderScreen(Presenter& presenter, const ScreenBuffer& screen);

// Converts Shift_JIS text to the terminal's encoding for plain output after the
// game's screen has gone: line feeds are kept, other control bytes and
// characters without a form become the placeholder. Writes at most size - 1
// bytes and a NUL, never cutting a character; returns the byte count.
size_t ConvertShiftJisText(Presenter& presenter, const char* text, char* out, size_t size);
