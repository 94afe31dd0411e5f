// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Scripted console device used by the unit tests.
#include "support/scripted_console.h"

#include <cstring>

ScriptedConsole::ScriptedConsole() { InstallConsoleDevice(this); }

// Installs null, not the device that was active before, so an earlier device has to be installed
// again by its owner.
ScriptedConsole::~ScriptedConsole() { InstallConsoleDevice(nullptr); }

void ScriptedConsole::PushKeys(std::initializer_list<int> codes) {
  for (int code : codes) PushKey(code);
}

void ScriptedConsole::PushKey(int code) {
  // Once every key has been read the queue starts again at the front, so a
  // long game played key by key never runs out of room.
  if (keyNext_ == keyCount_) keyNext_ = keyCount_ = 0;
  // Reading alone frees no slots: with 1024 pushed and one read, another key is still dropped
  // silently.
  if (keyCount_ < kMaxKeys) keys_[keyCount_++] = code;
}

void ScriptedConsole::PushKeyFirst(int code) {
  if (keyCount_ >= kMaxKeys) return;
  // With keyNext_ 2 and keyCount_ 5, slots 2 to 4 move to 3 to 5, and the new key takes slot 2.
  std::memmove(keys_ + keyNext_ + 1, keys_ + keyNext_, (keyCount_ - keyNext_) * sizeof keys_[0]);
  keys_[keyNext_] = code;
  ++keyCount_;
}

bool ScriptedConsole::KeyWaiting() {
  ++keyWaitingCalls;
  return screenFits && keyNext_ < keyCount_;
}

int ScriptedConsole::ReadKey() {
  // On a fitting screen an empty queue gives -1 without calling onKeyWait.
  if (!screenFits && !WaitForKey()) return -1;
  return keyNext_ < keyCount_ ? keys_[keyNext_++] : -1;
}

bool ScriptedConsole::WaitForKey() {
  if ((keyNext_ == keyCount_ || !screenFits) && onKeyWait) onKeyWait(hookContext);
  // Tested afresh, since the hook may have pushed keys or changed screenFits.
  return screenFits && keyNext_ < keyCount_;
}

void ScriptedConsole::SleepMilliseconds(int milliseconds) {
  ++sleepCount;
  sleptMs += milliseconds;
  // Advanced before the hook runs, so onSleep sees the time after the sleep.
  nowMs += milliseconds;
  if (onSleep) onSleep(hookContext, milliseconds);
}

void ScriptedConsole::EndFrame(int periodMs) {
  ++frameCount;
  framePacedMs += periodMs;
  if (onFrame) onFrame(hookContext);
}

// Whole seconds only: nowMs 1999 adds 1.
int64_t ScriptedConsole::WallClockSeconds() { return wallClockBase + nowMs / 1000; }

void ScriptedConsole::LeaveFarewellText(const char* shiftJisText) {
  size_t used = std::strlen(farewell);
  // One byte stays reserved for the terminator strncat writes after the appended text.
  size_t room = kMaxFarewell - 1 - used;
  std::strncat(farewell, shiftJisText, room);
}

void ScriptedConsole::RequireScreenSize(int columns, int rows) {
  requiredColumns = columns;
  requiredRows = rows;
}

void ScriptedConsole::LeaveErrorNote(const char* text) {
  size_t used = std::strlen(errorNote);
  std::strncat(errorNote, text, kMaxFarewell - 1 - used);
}

void ScriptedConsole::ExitGame(int status) { throw GameExitRequest{status}; }
