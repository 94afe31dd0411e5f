// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Unicode to code page 932 (the Shift_JIS of the game's texts) from the
// tables of console/cp932_tables.h, usable while compiling: one character's
// code, and a whole UTF-8 text made Shift_JIS, so a table of texts is written
// as text (ShiftJis<"...">()) and the build makes its bytes. A character with
// no Shift_JIS form stops the build there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/code_points.h"
#include "console/cp932_tables.h"

// Writes the code page 932 bytes of `codePoint` to out and answers their count:
// 1 or 2, or 0 when it has none. Where several codes show the same character
// (the NEC and IBM rows) and for the near forms (U+00A5 as 0x5C, U+301C as the
// wave dash), it answers as the C library's CP932 converter does.
constexpr int UnicodeToCp932(uint32_t codePoint, uint8_t (&out)[2]) {
  if (codePoint > 0xFFFF) return 0;
  // Binary search of the ascending table.
  int low = 0;
  int high = cp932_tables::kFromUnicodeCount;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (cp932_tables::kFromUnicode[middle].codePoint < codePoint) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == cp932_tables::kFromUnicodeCount ||
      cp932_tables::kFromUnicode[low].codePoint != codePoint) {
    return 0;
  }
  const uint16_t code = cp932_tables::kFromUnicode[low].code;
  if (code < 0x100) {
    out[0] = static_cast<uint8_t>(code);
    return 1;
  }
  out[0] = static_cast<uint8_t>(code >> 8);
  out[1] = static_cast<uint8_t>(code & 0xFF);
  return 2;
}

// A UTF-8 string literal as a template argument.
template <size_t N>
struct Utf8Literal {
  char bytes[N];
  consteval Utf8Literal(const char (&text)[N]) {
    for (size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

// A text's Shift_JIS bytes, NUL-terminated: never longer than its UTF-8, as
// every character code page 932 has takes as many bytes there or fewer.
template <size_t N>
struct ShiftJisBytes {
  char bytes[N];
};

namespace cp932_text {

// Reached while compiling, these stop the build with their name in the error.
inline void NotUtf8() {}
inline void NoShiftJisForm() {}

template <size_t N>
consteval ShiftJisBytes<N> Convert(const Utf8Literal<N>& text) {
  ShiftJisBytes<N> out{};
  size_t o = 0;
  for (size_t i = 0; i + 1 < N;) {
    const auto lead = static_cast<uint8_t>(text.bytes[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length >= N) NotUtf8();
    uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text.bytes[i + k]);
      if ((next & 0xC0) != 0x80) NotUtf8();
      cp = (cp << 6) | (next & 0x3Fu);
    }
    uint8_t code[2] = {};
    const int count = UnicodeToCp932(cp, code);
    if (count == 0) NoShiftJisForm();
    for (int k = 0; k < count; ++k) out.bytes[o++] = static_cast<char>(code[k]);
    i += static_cast<size_t>(length);
  }
  return out;
}

template <Utf8Literal text>
inline constexpr ShiftJisBytes<sizeof text.bytes> kBytes = Convert(text);

}  // namespace cp932_text

// The Shift_JIS of a UTF-8 text, made while compiling: ShiftJis<"はい">().
template <Utf8Literal text>
consteval const char* ShiftJis() {
  return cp932_text::kBytes<text>.bytes;
}
