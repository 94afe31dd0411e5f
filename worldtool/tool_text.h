// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The text conversions only the world tool needs, beside the device
// contract's (console/device.h): it builds the Shift_JIS data files from
// UTF-8 sources and puts a world's characters into a picture. Defined by the
// POSIX backend (terminal/, through iconv), where the tool is built, and by
// the browser's (web/, from the code page 932 tables) for the world editor's
// module of the tool; the game itself converts nothing.
#pragma once

#include <cstddef>

// Both convert from the start of `in` and stop at the first character that
// is not valid in the source encoding, has no form in the target, or would
// not fit in `out`. They return the bytes written to `out` and store in *used
// how many bytes of `in` were converted: all `length` of them exactly when
// the whole text was. Code page 932 is the Shift_JIS meant.

// UTF-8 to Shift_JIS. Both wave dashes (U+301C, U+FF5E) give the one
// Shift_JIS wave dash.
size_t ConvertUtf8ToShiftJis(const char* in, size_t length, char* out, size_t capacity,
                             size_t* used);
// Shift_JIS to UTF-8.
size_t ConvertShiftJisToUtf8(const char* in, size_t length, char* out, size_t capacity,
                             size_t* used);
