// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The console device the world tool runs the game's loaders on.
#pragma once

#include <cstdint>
#include <string>

#include "console/device.h"

// The game's map loaders end the run through the data error when a file does
// not open. The tool opens every file before a loader sees it, but a file can
// still vanish in between; then this device lets the error's wait pass at once
// (the silent default's clock never moves) and ends the tool with the error's
// English line on stderr and status 2, instead of hanging.
class ToolDevice final : public ConsoleDevice {
 public:
  int64_t WallClockSeconds() override;
  void LeaveErrorNote(const char* text) override;
  [[noreturn]] void ExitGame(int status) override;

 private:
  int64_t seconds_ = 0;
  std::string note_;
};
