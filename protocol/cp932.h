// Code page 932 (the Shift_JIS of the game's texts) and Unicode, one character
// at a time, from tables of our own: the same conversion on every platform,
// whatever its C library knows.
#pragma once

#include <cstdint>

#include "console/code_points.h"

// The code point of a single byte, or kNoCodePoint when it has none (0x80, 0xA0, 0xFD-0xFF).
uint32_t Cp932SingleToUnicode(uint8_t byte);

// The code point of a double-byte character, or kNoCodePoint for a pair that
// is not one (a byte outside the lead or trail range included).
uint32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail);

// Writes the code page 932 bytes of `codePoint` to out and answers their count:
// 1 or 2, or 0 when it has none. Where several codes show the same character
// (the NEC and IBM rows) and for the near forms (U+00A5 as 0x5C, U+301C as the
// wave dash), it answers as the C library's CP932 converter does.
int UnicodeToCp932(uint32_t codePoint, uint8_t (&out)[2]);
