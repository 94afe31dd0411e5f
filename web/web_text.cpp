// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's text conversions (worldtool/tool_text.h) in the browser,
// for its page module: code page 932 through the protocol's own tables,
// since Emscripten's C library has no CP932 converter. They convert as the
// POSIX backend's iconv does, stopping at the first character that does not.
#include <cstdint>

#include "console/shift_jis.h"
#include "console/utf8.h"
#include "protocol/cp932.h"
#include "worldtool/tool_text.h"

namespace {

// The length of the UTF-8 character at in[0] by its lead byte, 0 for none.
int Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

size_t ConvertUtf8ToShiftJis(const char* in, size_t length, char* out, size_t capacity,
                             size_t* used) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(in);
  size_t read = 0;
  size_t written = 0;
  while (read < length) {
    const int size = Utf8Length(bytes[read]);
    if (size == 0 || read + size > length) break;
    bool continued = true;
    for (int k = 1; k < size; ++k) continued = continued && (bytes[read + k] & 0xC0) == 0x80;
    if (!continued) break;
    const uint32_t cp = size == 1 ? bytes[read] : DecodeUtf8(bytes + read, size);
    uint8_t code[2];
    const int count = cp == kNoCodePoint ? 0 : UnicodeToCp932(cp, code);
    if (count == 0 || written + count > capacity) break;
    for (int k = 0; k < count; ++k) out[written++] = static_cast<char>(code[k]);
    read += size;
  }
  *used = read;
  return written;
}

size_t ConvertShiftJisToUtf8(const char* in, size_t length, char* out, size_t capacity,
                             size_t* used) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(in);
  size_t read = 0;
  size_t written = 0;
  while (read < length) {
    const bool pair = IsShiftJisLead(bytes[read]);
    if (pair && read + 1 >= length) break;
    const uint32_t cp =
        pair ? Cp932PairToUnicode(bytes[read], bytes[read + 1]) : Cp932SingleToUnicode(bytes[read]);
    char utf8[kMaxUtf8Bytes];
    const int count = cp == kNoCodePoint ? 0 : EncodeUtf8(cp, utf8);
    if (count == 0 || written + count > capacity) break;
    for (int k = 0; k < count; ++k) out[written++] = utf8[k];
    read += pair ? 2 : 1;
  }
  *used = read;
  return written;
}
