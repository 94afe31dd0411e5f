// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Reading UTF-8 text, the encoding of world sources and of the tool's own
// output: one character at a time, strictly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The code point of the UTF-8 character at text[i], with its length in bytes
// in `length`; length 0 when no character starts there: a stray or cut
// sequence, an overlong form, a surrogate, a value past U+10FFFF.
uint32_t Utf8At(const std::string& text, size_t i, size_t& length);
