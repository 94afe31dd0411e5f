// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Shift_JIS (code page 932) byte classes shared by the screen buffer, the
// presenter and the data file readers.
#pragma once

#include <cstddef>
#include <cstdint>

// The number Windows knows Shift_JIS by.
constexpr unsigned kShiftJisCodePage = 932;

// A lead byte starts a double-byte character two columns wide.
constexpr bool IsShiftJisLead(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The lead bytes in order, 0x81-0x9F then 0xE0-0xFC, counted from 0: for
// tables with a row per lead byte.
constexpr int kShiftJisLeadCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr int ShiftJisLeadIndex(uint8_t lead) {
  return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
}

// Bytes that may follow a lead byte.
constexpr bool IsShiftJisTrail(uint8_t b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Whether text[i] and text[i + 1] of a written line of `length` bytes make
// one double-byte character, as the console reads what is written to it.
constexpr bool IsShiftJisPairAt(const uint8_t* text, size_t length, size_t i) {
  return IsShiftJisLead(text[i]) && i + 1 < length && IsShiftJisTrail(text[i + 1]);
}

// Half-width katakana: single-byte characters one column wide.
constexpr bool IsShiftJisKana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

// Length of the longest prefix of text[0..length) that is at most `limit`
// bytes and does not end inside a double-byte character.
inline size_t ShiftJisFit(const uint8_t* text, size_t length, size_t limit) {
  size_t used = 0;
  while (used < length) {
    size_t width = (IsShiftJisLead(text[used]) && used + 1 < length) ? 2 : 1;
    if (used + width > limit) break;
    used += width;
  }
  return used;
}
