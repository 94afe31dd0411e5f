// Decoding UTF-8 one character at a time.
#include "worldtool/utf8_text.h"

uint32_t Utf8At(const std::string& text, size_t i, size_t& length) {
  const auto lead = static_cast<uint8_t>(text[i]);
  length = 0;
  uint32_t cp;
  size_t size;
  uint32_t least;  // anything below is an overlong form
  if (lead < 0x80) {
    length = 1;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    cp = lead & 0x1F;
    size = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    cp = lead & 0x0F;
    size = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    cp = lead & 0x07;
    size = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (i + size > text.size()) return 0;
  for (size_t k = 1; k < size; ++k) {
    const auto next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  length = size;
  return cp;
}
