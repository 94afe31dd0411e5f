// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The key map: the console's key events to the key codes of key_codes.h.
#include "windows/key_map.h"

#include "console/key_codes.h"
#include "console/shift_jis.h"

namespace {

// Keys of the cursor block by virtual key: the plain, Ctrl and Alt codes.
// Only the arrows have Ctrl and Alt codes here, as on every backend; a code of
// 0 leaves that combination out.
struct CursorKey {
  WORD virtualKey;
  int plain;
  int ctrl;  // after the key's own prefix
  int alt;   // after kKeyPrefixFunction
};
constexpr CursorKey kCursorKeys[] = {
    {VK_UP, kKeyUp, kKeyCtrlUp, kKeyAltUp},
    {VK_DOWN, kKeyDown, kKeyCtrlDown, kKeyAltDown},
    {VK_LEFT, kKeyLeft, kKeyCtrlLeft, kKeyAltLeft},
    {VK_RIGHT, kKeyRight, kKeyCtrlRight, kKeyAltRight},
    {VK_HOME, kKeyHome, 0, 0},
    {VK_END, kKeyEnd, 0, 0},
    {VK_PRIOR, kKeyPageUp, 0, 0},
    {VK_NEXT, kKeyPageDown, 0, 0},
    {VK_INSERT, kKeyInsert, 0, 0},
    {VK_DELETE, kKeyDelete, 0, 0},
};

constexpr DWORD kAltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr int kFunctionKeyCount = 10;  // F1 to F10 have codes; F11 and up are left out

int Emit2(int* out, int prefix, int code) {
  out[0] = prefix;
  out[1] = code;
  return 2;
}

int MapCursorKey(const CursorKey& key, DWORD state, bool cursorBlock, int* out) {
  int prefix = cursorBlock ? kKeyPrefixExtended : kKeyPrefixFunction;
  // Alt wins over Ctrl and Ctrl over Shift, as in the runtime's key tables;
  // Alt on the keypad types a character code instead of being a key.
  if (state & kAltKeys) return cursorBlock && key.alt ? Emit2(out, kKeyPrefixFunction, key.alt) : 0;
  if (state & kCtrlKeys) return key.ctrl ? Emit2(out, prefix, key.ctrl) : 0;
  return Emit2(out, prefix, key.plain);
}

// A typed character as the code page 932 bytes _getch gives one per call;
// nothing for a character the code page lacks (or half a surrogate pair).
int MapCharacter(wchar_t character, int* out) {
  char bytes[kMaxCodesPerKey];
  BOOL defaulted = FALSE;
  int length = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, &character, 1, bytes,
                                   sizeof bytes, nullptr, &defaulted);
  if (length <= 0 || defaulted) return 0;
  for (int i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return length;
}

}  // namespace

int MapKeyEvent(const KEY_EVENT_RECORD& event, bool keypadIsCursorBlock, int* out) {
  if (!event.bKeyDown) return 0;
  const DWORD state = event.dwControlKeyState;
  const wchar_t character = event.uChar.UnicodeChar;
  if (event.wVirtualKeyCode == VK_TAB && (state & SHIFT_PRESSED) &&
      !(state & (kAltKeys | kCtrlKeys))) {
    return Emit2(out, kKeyPrefixFunction, kKeyShiftTab);
  }
  if (character != 0) return MapCharacter(character, out);
  for (const CursorKey& key : kCursorKeys) {
    if (key.virtualKey == event.wVirtualKeyCode) {
      bool cursorBlock = keypadIsCursorBlock || (state & ENHANCED_KEY);
      return MapCursorKey(key, state, cursorBlock, out);
    }
  }
  if (event.wVirtualKeyCode >= VK_F1 && event.wVirtualKeyCode < VK_F1 + kFunctionKeyCount &&
      !(state & (kAltKeys | kCtrlKeys | SHIFT_PRESSED))) {
    return Emit2(out, kKeyPrefixFunction, kKeyF1 + (event.wVirtualKeyCode - VK_F1));
  }
  return 0;
}
