// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Unicode classes of the characters code page 932 converts to: what every
// backend needs to judge how many columns a screen gives a character and
// whether it may be sent to a screen at all.
#pragma once

#include <cstdint>

// What a conversion answers for a character that has no code point.
constexpr uint32_t kNoCodePoint = 0xFFFFFFFF;

// East Asian Wide and Fullwidth code points that code page 932 can reach:
// every terminal and console draws these two columns wide. Everything else of
// its double-byte set is narrow or ambiguous, and screens disagree on those.
constexpr bool IsWideCodePoint(uint32_t cp) {
  struct Range {
    uint32_t first;
    uint32_t last;
  };
  constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
  };
  for (const Range& r : kWide) {
    if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

// C0 and C1 controls and DEL: a screen would act on them instead of showing them.
constexpr bool IsControlCodePoint(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }
