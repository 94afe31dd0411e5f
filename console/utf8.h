// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// UTF-8, the encoding a terminal emulator is spoken to in and world sources
// are written in: a code point to its bytes, a whole character's bytes back
// to its code point, and the character that starts at a byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/code_points.h"

// The most bytes one code point takes.
constexpr int kMaxUtf8Bytes = 4;

// Writes the UTF-8 bytes of `cp` (at most U+10FFFF, not a surrogate) to out;
// answers their count, 0 for a value that is no character.
inline int EncodeUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  if (cp > 0x10FFFF) return 0;
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// The code point of one UTF-8 character of `length` bytes (2 to 4) whose byte
// classes are already right: a lead byte for that length, then continuation
// bytes. Answers kNoCodePoint for what the classes let through but is no
// character: overlong forms, surrogates and values past U+10FFFF.
inline uint32_t DecodeUtf8(const uint8_t* b, int length) {
  uint32_t cp;
  uint32_t minimum;
  if (length == 2) {
    cp = b[0] & 0x1Fu;
    minimum = 0x80;
  } else if (length == 3) {
    cp = b[0] & 0x0Fu;
    minimum = 0x800;
  } else {
    cp = b[0] & 0x07u;
    minimum = 0x10000;
  }
  for (int i = 1; i < length; ++i) cp = (cp << 6) | (b[i] & 0x3Fu);
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kNoCodePoint;
  return cp;
}

// The code point of the UTF-8 character that starts at text[0], of the
// `available` bytes there, with its length in `length`; length 0 when no
// character starts there: a stray or cut sequence, an overlong form, a
// surrogate, a value past U+10FFFF.
inline uint32_t Utf8CharAt(const uint8_t* text, size_t available, size_t& length) {
  length = 0;
  if (available == 0) return kNoCodePoint;
  const uint8_t lead = text[0];
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  // The character's length by its lead byte; C0 and C1 only start overlong
  // forms and F5 up values past U+10FFFF, so they start none.
  size_t size;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
  } else {
    return kNoCodePoint;
  }
  if (size > available) return kNoCodePoint;
  for (size_t k = 1; k < size; ++k) {
    if ((text[k] & 0xC0) != 0x80) return kNoCodePoint;
  }
  const uint32_t cp = DecodeUtf8(text, static_cast<int>(size));
  if (cp != kNoCodePoint) length = size;
  return cp;
}
