// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The Windows backend's key map: console key events to the key codes the
// game reads, as _getch gives them.
#include "windows/key_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/key_codes.h"

namespace {

// Table-driven check of MapKeyEvent: a KeyCase holds the parts of one console key event and the
// codes expected from it, Map builds the Windows record and collects what the call puts out, and
// the test compares the two lists for each row. Nothing is shared between rows, so their order is
// free.
struct KeyCase {
  const char* name;
  BOOL down;
  WORD virtualKey;
  wchar_t character;
  // Modifier and enhanced-key flags, combined with |, as they go into dwControlKeyState.
  DWORD state;
  // Decides the prefix of an arrow that comes without ENHANCED_KEY: Down with no flags expects
  // kKeyPrefixExtended when this is true, while Up with no flags expects kKeyPrefixFunction when
  // it is false.
  bool keypadIsCursorBlock;
  // In the order they are read, a prefix before its key and a lead byte before its trail; empty
  // when the event must give nothing.
  std::vector<int> codes;
};

std::vector<int> Map(const KeyCase& c) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = c.down;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = c.virtualKey;
  // One UTF-16 unit, so half of a surrogate pair such as 0xD83D arrives alone.
  event.uChar.UnicodeChar = c.character;
  event.dwControlKeyState = c.state;
  int out[kMaxCodesPerKey + 1] = {};
  int count = MapKeyEvent(event, c.keypadIsCursorBlock, out);
  // The returned count alone bounds the result, so it must lie between 0 and the size of out; 0
  // gives an empty list.
  return std::vector<int>(out, out + count);
}

// Windows sets this flag for the separate arrow and editing keys; the keypad with Num Lock off
// sends the same virtual keys without it.
constexpr DWORD kEnhanced = ENHANCED_KEY;
constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED;

TEST(KeyMapTest, KeysGiveTheCodesOfTheKeyTable) {
  // Rows are filled by position, in KeyCase's field order. F10 as kKeyF1 + 9 relies on the
  // function key codes being consecutive.
  const KeyCase cases[] = {
      {"Up arrow", TRUE, VK_UP, 0, kEnhanced, false, {kKeyPrefixExtended, kKeyUp}},
      {"Left arrow", TRUE, VK_LEFT, 0, kEnhanced, false, {kKeyPrefixExtended, kKeyLeft}},
      {"Right arrow with Shift",
       TRUE,
       VK_RIGHT,
       0,
       kEnhanced | kShift,
       false,
       {kKeyPrefixExtended, kKeyRight}},
      {"Down arrow with Ctrl",
       TRUE,
       VK_DOWN,
       0,
       kEnhanced | kCtrl,
       false,
       {kKeyPrefixExtended, kKeyCtrlDown}},
      {"Left arrow with Alt",
       TRUE,
       VK_LEFT,
       0,
       kEnhanced | kAlt,
       false,
       {kKeyPrefixFunction, kKeyAltLeft}},
      {"Alt wins over Ctrl",
       TRUE,
       VK_UP,
       0,
       kEnhanced | kAlt | kCtrl,
       false,
       {kKeyPrefixFunction, kKeyAltUp}},
      {"keypad 8 with Num Lock off", TRUE, VK_UP, 0, 0, false, {kKeyPrefixFunction, kKeyUp}},
      {"keypad 6 with Num Lock off and Ctrl",
       TRUE,
       VK_RIGHT,
       0,
       kCtrl,
       false,
       {kKeyPrefixFunction, kKeyCtrlRight}},
      {"keypad 2 with Alt types a code, no key", TRUE, VK_DOWN, 0, kAlt, false, {}},
      {"an arrow from a keyboard that cannot tell the keypad",
       TRUE,
       VK_DOWN,
       0,
       0,
       true,
       {kKeyPrefixExtended, kKeyDown}},
      {"Home", TRUE, VK_HOME, 0, kEnhanced, false, {kKeyPrefixExtended, kKeyHome}},
      {"Page Down", TRUE, VK_NEXT, 0, kEnhanced, false, {kKeyPrefixExtended, kKeyPageDown}},
      {"Delete", TRUE, VK_DELETE, 0, kEnhanced, false, {kKeyPrefixExtended, kKeyDelete}},
      {"Ctrl+End has no code here", TRUE, VK_END, 0, kEnhanced | kCtrl, false, {}},
      {"F1", TRUE, VK_F1, 0, 0, false, {kKeyPrefixFunction, kKeyF1}},
      {"F10", TRUE, VK_F10, 0, 0, false, {kKeyPrefixFunction, kKeyF1 + 9}},
      {"F11 has no code here", TRUE, VK_F11, 0, 0, false, {}},
      {"Shift+F2 has no code here", TRUE, VK_F2, 0, kShift, false, {}},
      {"capital H moves like Up", TRUE, 'H', L'H', kShift, false, {kKeyUp}},
      {"a letter", TRUE, 'A', L'a', 0, false, {'a'}},
      {"Alt with a letter gives the letter", TRUE, 'A', L'a', kAlt, false, {'a'}},
      {"Ctrl+A", TRUE, 'A', 1, kCtrl, false, {1}},
      {"Enter", TRUE, VK_RETURN, L'\r', 0, false, {kKeyEnter}},
      {"Esc", TRUE, VK_ESCAPE, 27, 0, false, {kKeyEscape}},
      {"Tab", TRUE, VK_TAB, L'\t', 0, false, {kKeyTab}},
      {"Shift+Tab", TRUE, VK_TAB, L'\t', kShift, false, {kKeyPrefixFunction, kKeyShiftTab}},
      {"Backspace", TRUE, VK_BACK, 8, 0, false, {kKeyBackspace}},
      {"a Japanese character as its two bytes", TRUE, 0, L'\u6728', 0, false, {0x96, 0xD8}},
      {"half-width katakana as one byte", TRUE, 0, L'\uFF71', 0, false, {0xB1}},
      {"a character code page 932 lacks", TRUE, 0, L'\u00E9', 0, false, {}},
      {"half of a surrogate pair", TRUE, 0, 0xD83D, 0, false, {}},
      {"a key's release", FALSE, VK_UP, 0, kEnhanced, false, {}},
      {"a letter's release", FALSE, 'A', L'a', 0, false, {}},
      {"Shift alone", TRUE, VK_SHIFT, 0, kShift, false, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing whole vectors also catches an extra, missing or swapped code.
    EXPECT_EQ(Map(c), c.codes);
  }
}

}  // namespace
