// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Decoding UTF-8 one character at a time.
#include "worldtool/utf8_text.h"

#include "console/utf8.h"

uint32_t Utf8At(const std::string& text, size_t i, size_t& length) {
  const uint32_t cp =
      Utf8CharAt(reinterpret_cast<const uint8_t*>(text.data()) + i, text.size() - i, length);
  return length == 0 ? 0 : cp;
}
