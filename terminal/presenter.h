// The presenter: turns the emulated console buffer into the bytes that bring a
// terminal from what it shows now to the buffer's picture. Pure: it owns no file
// descriptor; the terminal device writes its output.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>

#include "console/screen_buffer.h"

// The game needs columns 0 to 59 of rows 0 to 20 and one spare column, so a
// 60-byte row never reaches the right edge.
constexpr int kMinTerminalColumns = 61;
constexpr int kMinTerminalRows = 21;

// The most bytes one character of the terminal's encoding can take.
constexpr int kMaxGlyphBytes = 6;
// Bytes one cell can cost at worst: a cursor move, a colour change, the two
// blanks, a move back and the glyph of the two-column trick.
constexpr size_t kMaxBytesPerCell = 48;
constexpr size_t kPresenterOutputCapacity = kMaxBytesPerCell * kScreenRows * kScreenColumns + 512;

// Shift_JIS lead bytes: 0x81-0x9F and 0xE0-0xFC.
constexpr int kLeadByteCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr int kKanaCount = 0xDF - 0xA1 + 1;

enum GlyphState : uint8_t {
  kGlyphUnknown = 0,  // not converted yet
  kGlyphDirect = 1,   // written as is: one column for a single byte, two for a wide character
  kGlyphPadded = 2,   // ambiguous width: drawn over two blanks, followed by an absolute move
  kGlyphRefused = 3,  // no form in the terminal's encoding: shown as the placeholder
};

struct GlyphEntry {
  uint8_t state;
  uint8_t length;
  char bytes[kMaxGlyphBytes];
};

struct Presenter {
  // What the terminal shows now, cell by cell, in the buffer's own terms.
  ScreenCell shown[kScreenRows][kScreenColumns];
  int columns;  // terminal size
  int rows;
  bool repaintAll;     // clear and draw every cell at the next present (start, resize)
  bool noteShown;      // the terminal is too small and shows the note instead of the game
  bool syncOutput;     // the terminal has synchronized output
  bool presentedOnce;  // lastChangeCount is meaningful
  uint32_t lastChangeCount;
  int colours;         // the colour attribute the terminal writes with now; -1 unknown
  iconv_t toTerminal;  // CP932 -> the terminal's encoding
  iconv_t toUnicode;   // CP932 -> UTF-32, to judge widths by code point
  GlyphEntry doubleGlyphs[kLeadByteCount][256];
  GlyphEntry kanaGlyphs[kKanaCount];
  size_t length;  // bytes in out
  char out[kPresenterOutputCapacity];
};

// Prepares the presenter for a terminal whose encoding is `codeset` (an iconv
// name; null, empty or plain ASCII means UTF-8) and an 80 x 25 size.
void OpenPresenter(Presenter& presenter, const char* codeset);
void ClosePresenter(Presenter& presenter);

// A new terminal size: the next present clears and draws everything.
void ResizePresenter(Presenter& presenter, int columns, int rows);

// Fills presenter.out with the bytes that show `screen` and returns their
// count; 0 when the terminal already shows it.
size_t RenderScreen(Presenter& presenter, const ScreenBuffer& screen);

// Converts Shift_JIS text to the terminal's encoding for plain output after the
// game's screen has gone: line feeds are kept, other control bytes and
// characters without a form become the placeholder. Writes at most size - 1
// bytes and a NUL, never cutting a character; returns the byte count.
size_t ConvertShiftJisText(Presenter& presenter, const char* text, char* out, size_t size);
