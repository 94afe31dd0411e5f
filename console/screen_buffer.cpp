// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Emulated console screen buffer: decoding and placement of written bytes.
#include "console/screen_buffer.h"

#include <cstring>

#include "console/shift_jis.h"

namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kBlank = 32;

ScreenCell BlankCell(uint16_t attribute) { return ScreenCell{kBlank, kCellSingle, attribute}; }

// Overwriting one half of a double-byte character leaves the other half as a
// blank, so no half character is ever shown on its own.
void BreakCharacterAt(ScreenBuffer& screen, int x, int y) {
  ScreenCell& cell = screen.cells[y][x];
  if (cell.kind == kCellLead && x + 1 < kScreenColumns) {
    ScreenCell& right = screen.cells[y][x + 1];
    right = BlankCell(right.attribute);
  } else if (cell.kind == kCellTrail && x > 0) {
    ScreenCell& left = screen.cells[y][x - 1];
    left = BlankCell(left.attribute);
  }
}

void ScrollUp(ScreenBuffer& screen) {
  std::memmove(&screen.cells[0][0], &screen.cells[1][0],
               sizeof(ScreenCell) * kScreenColumns * (kScreenRows - 1));
  for (int x = 0; x < kScreenColumns; ++x) {
    screen.cells[kScreenRows - 1][x] = BlankCell(kDefaultCellAttribute);
  }
}

void NextLine(ScreenBuffer& screen) {
  screen.cursorX = 0;
  if (screen.cursorY + 1 < kScreenRows) {
    ++screen.cursorY;
  } else {
    ScrollUp(screen);
  }
}

}  // namespace

void ClearScreenBuffer(ScreenBuffer& screen) {
  for (auto& row : screen.cells) {
    for (auto& cell : row) cell = BlankCell(kDefaultCellAttribute);
  }
  screen.cursorX = 0;
  screen.cursorY = 0;
  screen.attribute = kDefaultCellAttribute;
  ++screen.changeCount;
}

// Made blank on first use, whichever file's start-up asks first.
ScreenBuffer& EmulatedScreen() {
  static ScreenBuffer screen = [] {
    ScreenBuffer blank{};
    ClearScreenBuffer(blank);
    return blank;
  }();
  return screen;
}

void WriteToScreen(ScreenBuffer& screen, const char* bytes, size_t length) {
  const auto* text = reinterpret_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = text[i];
    if (b == kLineFeed) {
      NextLine(screen);
      continue;
    }
    bool wide = IsShiftJisPairAt(text, length, i);
    int width = wide ? 2 : 1;
    if (screen.cursorX + width > kScreenColumns) {
      // A double-byte character never straddles the edge: the last cell is
      // blanked and the character goes to the next row.
      if (screen.cursorX < kScreenColumns) {
        BreakCharacterAt(screen, screen.cursorX, screen.cursorY);
        screen.cells[screen.cursorY][screen.cursorX] = BlankCell(screen.attribute);
      }
      NextLine(screen);
    }
    int x = screen.cursorX;
    int y = screen.cursorY;
    BreakCharacterAt(screen, x, y);
    if (wide) {
      BreakCharacterAt(screen, x + 1, y);
      screen.cells[y][x] = ScreenCell{b, kCellLead, screen.attribute};
      screen.cells[y][x + 1] = ScreenCell{text[i + 1], kCellTrail, screen.attribute};
      ++i;
    } else {
      screen.cells[y][x] = ScreenCell{b, kCellSingle, screen.attribute};
    }
    screen.cursorX += width;
    if (screen.cursorX >= kScreenColumns) NextLine(screen);
  }
  ++screen.changeCount;
}

bool MoveScreenCursor(ScreenBuffer& screen, int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenColumns || y >= kScreenRows) return false;
  screen.cursorX = x;
  screen.cursorY = y;
  return true;
}

void SetScreenAttribute(ScreenBuffer& screen, uint16_t attribute) { screen.attribute = attribute; }

size_t ReadScreenRow(const ScreenBuffer& screen, int y, int x, int columns, char* out,
                     size_t size) {
  size_t n = 0;
  if (size == 0) return 0;
  for (int c = x; c < x + columns && c < kScreenColumns && y >= 0 && y < kScreenRows; ++c) {
    if (n + 1 >= size) break;
    out[n++] = static_cast<char>(screen.cells[y][c].byte);
  }
  out[n] = '\0';
  return n;
}
