// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Code page 932 (the Shift_JIS of the game's texts) and Unicode, one character
// at a time, from tables of our own (console/cp932_tables.h): the same
// conversion on every platform, whatever its C library knows.
#pragma once

#include <cstdint>

#include "console/code_points.h"
#include "console/cp932_text.h"

// The code point of a single byte, or kNoCodePoint when it has none (0x80, 0xA0, 0xFD-0xFF).
uint32_t Cp932SingleToUnicode(uint8_t byte);

// The code point of a double-byte character, or kNoCodePoint for a pair that
// is not one (a byte outside the lead or trail range included).
uint32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail);

// Back from Unicode: UnicodeToCp932 (console/cp932_text.h).
