// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Turns the console's key events into the key codes of the Windows console
// keyboard (key_codes.h), as the C runtime's _getch reports them: a key that
// yields a character gives its code page 932 bytes, a cursor or function key
// its prefix and second code, anything else nothing.
#pragma once

#include <windows.h>

constexpr int kMaxCodesPerKey = 2;

// Writes to out[0..] the codes of one press of the key in `event` and returns
// how many (0 for a release, a modifier alone and keys without a code). The
// separate cursor block gives the prefix 224 and the keypad with Num Lock off
// the prefix 0, told apart by the enhanced-key flag; `keypadIsCursorBlock`
// makes every cursor key count as the block's, for a keyboard that cannot tell
// them apart.
int MapKeyEvent(const KEY_EVENT_RECORD& event, bool keypadIsCursorBlock, int* out);
