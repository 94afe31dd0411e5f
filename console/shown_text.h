// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Text from outside the program (a file's bytes, a path, an argument) as it
// may reach a terminal: what a terminal would act on is shown as an escape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The bytes one escape takes: \xNN.
constexpr size_t kEscapedByteSize = 4;

// Writes `byte` as \xNN into `out`, which has room for kEscapedByteSize
// bytes; no NUL is added.
void EscapeByte(uint8_t byte, char* out);

// Copies the `length` bytes of `text` into `out` as a terminal may be shown
// them: each whole UTF-8 character as it is, but for the controls (C0, DEL
// and C1), and every other byte (a control, or one that starts no UTF-8
// character) as \xNN. With `keepLineBreaks`, a line feed stays, for text of
// several lines. What does not fit in `capacity` bytes with the NUL that
// ends `out` is left out, never cut inside a character or an escape.
// Answers the bytes written, the NUL not counted.
size_t ShowText(const char* text, size_t length, char* out, size_t capacity,
                bool keepLineBreaks = false);
// The same, whole, as a string.
std::string ShowText(std::string_view text, bool keepLineBreaks = false);
