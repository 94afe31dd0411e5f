// UTF-8, the encoding a terminal emulator is spoken to in and world sources
// are written in: a code point to its bytes, and a whole character's bytes
// back to its code point.
#pragma once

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
