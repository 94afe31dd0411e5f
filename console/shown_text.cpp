// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Showing outside text on a terminal: escapes for what it would act on.
#include "console/shown_text.h"

#include "console/code_points.h"
#include "console/utf8.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kLineFeed = '\n';

}  // namespace

void EscapeByte(uint8_t byte, char* out) {
  out[0] = '\\';
  out[1] = 'x';
  out[2] = kHexDigits[byte >> 4];
  out[3] = kHexDigits[byte & 0x0F];
}

size_t ShowText(const char* text, size_t length, char* out, size_t capacity, bool keepLineBreaks) {
  if (capacity == 0) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  size_t written = 0;
  for (size_t i = 0; i < length;) {
    size_t size = 0;
    const uint32_t cp = Utf8CharAt(bytes + i, length - i, size);
    const bool shown = size > 0 && (!IsControlCodePoint(cp) || (keepLineBreaks && cp == kLineFeed));
    // A byte that is no character, or a control, is escaped alone; the
    // bytes after it are read afresh.
    const size_t taken = shown ? size : 1;
    const size_t needed = shown ? size : kEscapedByteSize;
    if (written + needed >= capacity) break;
    if (shown) {
      for (size_t k = 0; k < size; ++k) out[written + k] = text[i + k];
    } else {
      EscapeByte(bytes[i], out + written);
    }
    written += needed;
    i += taken;
  }
  out[written] = '\0';
  return written;
}

std::string ShowText(std::string_view text, bool keepLineBreaks) {
  std::string shown(text.size() * kEscapedByteSize + 1, '\0');
  shown.resize(ShowText(text.data(), text.size(), shown.data(), shown.size(), keepLineBreaks));
  return shown;
}
