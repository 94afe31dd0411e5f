// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The terminal's encoding on POSIX: UTF-8 as the presenter writes it, any
// other through iconv from the code point.
#include "terminal/terminal_codeset.h"

#include <cstdint>
#include <cstring>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool IsUtf8Name(const char* codeset) {
  static constexpr const char* kUtf8Names[] = {"UTF-8", "utf-8", "UTF8", "utf8"};
  for (const char* name : kUtf8Names) {
    if (std::strcmp(codeset, name) == 0) return true;
  }
  return false;
}

// The "C" locale's names: a terminal set to plain ASCII is taken for UTF-8,
// which every terminal of today speaks.
bool IsAsciiName(const char* codeset) {
  static constexpr const char* kAsciiNames[] = {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"};
  for (const char* name : kAsciiNames) {
    if (std::strcmp(codeset, name) == 0) return true;
  }
  return false;
}

int EncodeThroughIconv(void* context, uint32_t codePoint, char* out, int room) {
  const iconv_t cd = static_cast<CodesetEncoder*>(context)->fromUnicode;
  if (cd == kNoConverter) return 0;
  char in[4];
  for (int i = 0; i < 4; ++i) in[i] = static_cast<char>((codePoint >> (8 * i)) & 0xFF);
  char* inPtr = in;
  size_t inLeft = sizeof in;
  char* outPtr = out;
  size_t outLeft = static_cast<size_t>(room);
  const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // Return a stateful encoding to its initial state, inside the same output.
  const size_t reset = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  if (result == static_cast<size_t>(-1) || reset == static_cast<size_t>(-1) || inLeft != 0) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return 0;
  }
  return room - static_cast<int>(outLeft);
}

}  // namespace

void UseTerminalCodeset(Presenter& presenter, CodesetEncoder& encoder, const char* codeset) {
  CloseCodesetEncoder(encoder);
  if (codeset == nullptr || codeset[0] == '\0' || IsAsciiName(codeset) || IsUtf8Name(codeset)) {
    SetPresenterEncoder(presenter, nullptr, nullptr);
    return;
  }
  encoder.fromUnicode = iconv_open(codeset, "UTF-32LE");
  SetPresenterEncoder(presenter, EncodeThroughIconv, &encoder);
}

void CloseCodesetEncoder(CodesetEncoder& encoder) {
  // Closing an open descriptor cannot fail.
  if (encoder.fromUnicode != kNoConverter) (void)iconv_close(encoder.fromUnicode);
  encoder.fromUnicode = kNoConverter;
}
