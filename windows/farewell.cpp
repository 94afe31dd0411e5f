// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Cutting the text left after the game into console lines, and whether to
// wait before the console window closes.
#include "windows/farewell.h"

#include <cstdint>

#include "console/code_points.h"

namespace {

// Measures one line at a time and keeps no state: the caller advances by the returned units and
// steps over the line feed itself, which is never counted, so a blank line gives 0.
constexpr wchar_t kLineFeed = L'\n';
constexpr uint32_t kSurrogateBase = 0x10000;
constexpr int kSurrogateShift = 10;
constexpr uint32_t kSurrogateMask = 0x3FF;

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

size_t UnitsOnLine(const wchar_t* text, size_t length, int columns) {
  size_t used = 0;
  int filled = 0;
  while (used < length && text[used] != kLineFeed) {
    uint32_t codePoint = static_cast<uint16_t>(text[used]);
    size_t units = 1;
    if (IsHighSurrogate(text[used]) && used + 1 < length && IsLowSurrogate(text[used + 1])) {
      // The pair 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      codePoint = kSurrogateBase + ((codePoint & kSurrogateMask) << kSurrogateShift) +
                  (static_cast<uint16_t>(text[used + 1]) & kSurrogateMask);
      units = 2;
    }
    const int width = IsWideCodePoint(codePoint) ? 2 : 1;
    // Without the test on used, a two-column character on a one-column line would give 0 and the
    // caller's loop would never advance.
    if (used > 0 && filled + width > columns) break;
    filled += width;
    used += units;
  }
  return used;
}

bool WaitsBeforeClosing(unsigned long attachedProcesses, bool consoleIsTerminal, bool textLeft) {
  // A process count of 0, from a console that cannot tell, also means no wait.
  return textLeft && attachedProcesses == 1 && !consoleIsTerminal;
}
