// Decoding UTF-8 one character at a time.
#include "worldtool/utf8_text.h"

#include "console/code_points.h"
#include "console/utf8.h"

uint32_t Utf8At(const std::string& text, size_t i, size_t& length) {
  const auto lead = static_cast<uint8_t>(text[i]);
  length = 0;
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
    return 0;
  }
  if (i + size > text.size()) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + i);
  for (size_t k = 1; k < size; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return 0;
  }
  const uint32_t cp = DecodeUtf8(bytes, static_cast<int>(size));
  if (cp == kNoCodePoint) return 0;
  length = size;
  return cp;
}
