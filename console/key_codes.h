// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The key codes the console delivers, one byte value per read: the codes of
// the Windows console keyboard. A key without a character of its own comes as
// two codes, a prefix and then its own code. Every backend translates its
// keyboard into these, and the game and its tests name them from here.
#pragma once

// Prefixes: keys of the separate cursor block, and function keys, Alt
// combinations and the keypad with Num Lock off.
constexpr int kKeyPrefixExtended = 224;
constexpr int kKeyPrefixFunction = 0;

// Second codes of the arrow keys (also the codes of capital H, K, M and P).
constexpr int kKeyUp = 72;
constexpr int kKeyLeft = 75;
constexpr int kKeyRight = 77;
constexpr int kKeyDown = 80;

// Arrows with Ctrl (after kKeyPrefixExtended) and with Alt (after
// kKeyPrefixFunction).
constexpr int kKeyCtrlUp = 141;
constexpr int kKeyCtrlLeft = 115;
constexpr int kKeyCtrlRight = 116;
constexpr int kKeyCtrlDown = 145;
constexpr int kKeyAltUp = 152;
constexpr int kKeyAltLeft = 155;
constexpr int kKeyAltRight = 157;
constexpr int kKeyAltDown = 160;

// Second codes of the cursor block's other keys, after kKeyPrefixExtended.
constexpr int kKeyHome = 71;
constexpr int kKeyPageUp = 73;
constexpr int kKeyEnd = 79;
constexpr int kKeyPageDown = 81;
constexpr int kKeyInsert = 82;
constexpr int kKeyDelete = 83;

// After kKeyPrefixFunction: F1 to F10 are kKeyF1 to kKeyF1 + 9; Shift+Tab.
constexpr int kKeyF1 = 59;
constexpr int kKeyShiftTab = 15;

// Keys that are their own single code.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;

// Ctrl-L (code 12) never reaches the game: the device keeps it for itself and
// repaints the whole screen (device.h).
constexpr int kKeyCtrlL = 12;
