// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What a terminal understands beyond the few sequences every ANSI terminal
// has, as the presenter needs to know it: a record the backend fills (the
// POSIX backend from the terminfo database, a browser backend from the
// terminal it ships), and a table of terminals by name for a backend that has
// no database or whose database has no entry for the terminal.
#pragma once

#include <cstddef>

// Room for one control string and its NUL.
constexpr size_t kControlStringSize = 12;

// One control as a terminal spells it, NUL-terminated; empty when the terminal
// has none (or spells it longer than the record holds).
struct ControlString {
  char text[kControlStringSize];
  bool Has() const { return text[0] != '\0'; }
  bool operator==(const ControlString&) const = default;
};

// `text` as a ControlString, shortened where ECMA-48 lets a parameter go: a
// count of 1 (CSI 1 P is CSI P) and the erase of the cursor's end (CSI 0 K is
// CSI K).
ControlString MakeControlString(const char* text);

// The final bytes of the sequences the presenter writes as CSI, its numbers in
// decimal separated by ';', and the final. A terminal has one of them when it
// spells it the same way.
constexpr char kCursorForwardFinal = 'C';    // CUF: n columns right
constexpr char kColumnAddressFinal = 'G';    // CHA: to column n, the first is 1
constexpr char kRowAddressFinal = 'd';       // VPA: to row n, the first is 1
constexpr char kScrollRegionFinal = 'r';     // DECSTBM: rows top to bottom, from 1
constexpr char kScrollUpFinal = 'S';         // SU: the region up n lines
constexpr char kScrollDownFinal = 'T';       // SD: the region down n lines
constexpr char kEraseCharactersFinal = 'X';  // ECH: n cells from the cursor
constexpr char kRepeatFinal = 'b';           // REP: the character just written, n more times

// The most bytes a number of WriteDecimal takes.
constexpr size_t kMaxDecimalDigits = 10;

// Writes `value` in decimal (at least one digit) to out; returns the count.
inline size_t WriteDecimal(char* out, unsigned value) {
  char reversed[kMaxDecimalDigits];
  size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

// Room for WriteCsi's longest sequence and its NUL.
constexpr size_t kCsiCapacity = 2 * kMaxDecimalDigits + 5;

// Writes CSI, `first` (and `second` when it is not negative) and `final` to
// out, which holds kCsiCapacity bytes, each number written out even where it
// is the default, and a NUL. Returns the length.
size_t WriteCsi(char* out, char final, unsigned first, int second = -1);

// What a terminal understands beyond absolute cursor moves (CUP), colours,
// clearing the screen (ED) and text. With nothing set the presenter sends a
// plain cell difference, which any ANSI terminal shows. The sequences with
// numbers are the presenter's own; for those without, the record holds the
// terminal's own spelling, which the presenter writes.
struct TerminalAbilities {
  // Cursor moves. The output is not post-processed, so LF only moves down.
  ControlString carriageReturn{};  // to the row's first column (CR)
  ControlString cursorLeft{};      // one column left (BS)
  // One row down; used only where it cannot scroll (LF).
  ControlString cursorDown{};
  bool cursorForward = false;  // CUF
  bool columnAddress = false;  // CHA
  bool rowAddress = false;     // VPA

  // Scrolling a region of rows by one line.
  bool scrollRegion = false;  // DECSTBM
  // With the cursor at the region's bottom margin, scrolls it up (LF); at its
  // top margin, down (RI).
  ControlString scrollForward{};
  ControlString scrollReverse{};
  bool scrollUpDown = false;  // SU and SD, which scroll it wherever the cursor is

  // Editing a row: one cell inserted or deleted at the cursor, the rest of the
  // row moving (ICH, DCH); erasing cells (ECH) and the rest of the line (EL).
  ControlString insertCharacter{};
  ControlString deleteCharacter{};
  bool eraseCharacters = false;
  ControlString eraseLine{};
  // Erased cells, and the lines and cells a scroll or a shift brings in, take
  // the current background colour (background colour erase). Without it they
  // take the terminal's default, so the presenter erases by writing blanks
  // while it draws in colour.
  bool backgroundErase = false;

  // The terminal shows colours (its entry lists at least eight). Without them
  // the game is drawn in the terminal's own colours, bright text in bold.
  bool colours = true;

  // REP repeats the character just written (the entry spells it as that
  // character and CSI n b). A terminal's entry can only name a one-byte
  // character to repeat, so only those are repeated, unless the terminal is
  // known to repeat any character, two columns wide or of several bytes.
  bool repeat = false;
  bool repeatAnyCharacter = false;

  bool operator==(const TerminalAbilities&) const = default;
};

// The abilities of the terminal named `term` (the TERM variable; null when
// unset), as its terminfo entry states them, for the terminals the table
// knows; a name the table lacks takes the row of its base name (the name
// before a '-' suffix: xterm-ghostty is taken as xterm). Others get none.
TerminalAbilities TerminalAbilitiesFor(const char* term);

// The i-th of the terminal names the table knows, from 0; null past the last.
const char* KnownTerminalName(size_t i);
