// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A console device for tests: a scripted keyboard, a fake clock that only
// moves when the game sleeps, and counters of the frames the game ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/device.h"

// Thrown by ScriptedConsole::ExitGame so a test can see the status without the
// process ending.
struct GameExitRequest {
  int status;
};

class ScriptedConsole final : public ConsoleDevice {
 public:
  static constexpr size_t kMaxKeys = 1024;
  static constexpr size_t kMaxFarewell = 2048;

  ScriptedConsole();
  ~ScriptedConsole() override;  // uninstalls itself

  // Queues key codes, read in order; at most kMaxKeys wait at once.
  void PushKeys(std::initializer_list<int> codes);
  void PushKey(int code);
  // Queues a key code to be read before every one queued so far.
  void PushKeyFirst(int code);
  size_t PendingKeys() const { return keyCount_ - keyNext_; }

  bool KeyWaiting() override;
  int ReadKey() override;
  bool WaitForKey() override;
  void SleepMilliseconds(int milliseconds) override;
  void EndFrame(int periodMs) override;
  int64_t WallClockSeconds() override;
  void LeaveFarewellText(const char* shiftJisText) override;
  void RequireScreenSize(int columns, int rows) override;
  bool ScreenFitsGame() override { return screenFits; }
  void LeaveErrorNote(const char* text) override;
  void Announce(const char* shiftJisText) override { announcements.emplace_back(shiftJisText); }
  [[noreturn]] void ExitGame(int status) override;

  // The fake clock, in milliseconds since the test began.
  int64_t nowMs = 0;
  // Wall-clock seconds at nowMs == 0.
  int64_t wallClockBase = 1'000'000;
  int sleepCount = 0;
  int64_t sleptMs = 0;
  int frameCount = 0;
  // The pace the frames asked for, summed: what they take on a real screen.
  int64_t framePacedMs = 0;
  int keyWaitingCalls = 0;
  int requiredColumns = 0;  // what the game last asked for; 0 until it asks
  int requiredRows = 0;
  // False while the screen is too small: no key is delivered (a wait calls
  // onKeyWait, which may make it fit again; if it still does not, input ends).
  bool screenFits = true;
  char farewell[kMaxFarewell] = {};
  char errorNote[kMaxFarewell] = {};
  // What the game announced, in order, as it gave it (Shift_JIS).
  std::vector<std::string> announcements;

  // Called after each frame and each sleep, with `hookContext`.
  void (*onFrame)(void* context) = nullptr;
  void (*onSleep)(void* context, int milliseconds) = nullptr;
  // Called when the game waits for a key and none is queued; keys pushed here
  // are the ones typed while the game waited.
  void (*onKeyWait)(void* context) = nullptr;
  void* hookContext = nullptr;

 private:
  int keys_[kMaxKeys] = {};
  size_t keyCount_ = 0;
  size_t keyNext_ = 0;
};
