// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's text conversions (worldtool/tool_text.h) on POSIX,
// through iconv.
#include <iconv.h>

#include "console/device.h"
#include "worldtool/tool_text.h"

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converts with a converter opened for this call alone: the world tool calls
// these rarely and never while the game runs, so nothing is kept open.
size_t Convert(const char* to, const char* from, const char* in, size_t length, char* out,
               size_t capacity, size_t* used) {
  *used = 0;
  iconv_t converter = iconv_open(to, from);
  if (converter == kNoConverter) return 0;
  char* inPtr = const_cast<char*>(in);
  size_t inLeft = length;
  char* outPtr = out;
  size_t outLeft = capacity;
  // A character it cannot take or place stops it there, whatever the reason;
  // what came before stays converted and inLeft tells how far it got.
  (void)iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  // Back to the initial shift state; neither encoding has one, so this writes nothing.
  (void)iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
  // Closing frees the converter; there is nothing to do if it fails.
  (void)iconv_close(converter);
  *used = length - inLeft;
  return capacity - outLeft;
}

}  // namespace

size_t ConvertUtf8ToShiftJis(const char* in, size_t length, char* out, size_t capacity,
                             size_t* used) {
  return Convert("CP932", "UTF-8", in, length, out, capacity, used);
}

size_t ConvertShiftJisToUtf8(const char* in, size_t length, char* out, size_t capacity,
                             size_t* used) {
  return Convert("UTF-8", "CP932", in, length, out, capacity, used);
}
