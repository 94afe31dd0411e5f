// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The emulated console screen buffer: a fixed grid of cells with a cursor and
// a current attribute, written by the rules of the code page 932 console the
// game draws on. Tests read it as "the screen"; the terminal presenter shows it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// The attribute every cell has before anything is drawn: white on black.
constexpr uint16_t kDefaultCellAttribute = 7;

enum CellKind : uint8_t {
  kCellSingle = 0,  // a single-byte character
  kCellLead = 1,    // left half of a double-byte character
  kCellTrail = 2,   // right half of a double-byte character
};

struct ScreenCell {
  uint8_t byte;  // the character's byte (lead or trail byte for double-byte halves)
  uint8_t kind;
  uint16_t attribute;
};

struct ScreenBuffer {
  ScreenCell cells[kScreenRows][kScreenColumns];
  int cursorX;
  int cursorY;
  uint16_t attribute;
  uint32_t changeCount;  // bumped on every write, so a presenter can skip idle frames
};

void ClearScreenBuffer(ScreenBuffer& screen);

// The one emulated buffer the game draws into: every console write lands in
// it (console.h), and the installed device shows it.
ScreenBuffer& EmulatedScreen();

// Whether two cells show something different: another character, another
// half of one, or another colour.
inline bool CellsDiffer(const ScreenCell& a, const ScreenCell& b) {
  return a.byte != b.byte || a.kind != b.kind || a.attribute != b.attribute;
}

// Writes bytes at the cursor and advances it. A line feed goes to column 0 of
// the next row; text past the right edge wraps; past the last row the buffer
// scrolls up. Every other byte, control bytes included, is one character.
void WriteToScreen(ScreenBuffer& screen, const char* bytes, size_t length);

// Fails, leaving the cursor where it is, for a position outside the buffer.
bool MoveScreenCursor(ScreenBuffer& screen, int x, int y);

void SetScreenAttribute(ScreenBuffer& screen, uint16_t attribute);

// Test helpers: the bytes of row y from column x for `columns` cells (a
// double-byte character gives both its bytes), and one cell's attribute.
// Writes at most size - 1 bytes and a NUL; returns the byte count.
size_t ReadScreenRow(const ScreenBuffer& screen, int y, int x, int columns, char* out, size_t size);
