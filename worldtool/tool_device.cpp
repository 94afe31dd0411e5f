// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's console device: a clock that runs and an exit that says why.
#include "worldtool/tool_device.h"

#include <cstdio>
#include <cstdlib>

#include "worldtool/world_check.h"

namespace {
// The tool could not do its work, which is not the world's fault.
constexpr int kVanishedFileStatus = kExitUsage;
}  // namespace

int64_t ToolDevice::WallClockSeconds() { return seconds_++; }

void ToolDevice::LeaveErrorNote(const char* text) {
  if (note_.empty()) note_ = text;
}

void ToolDevice::ExitGame(int) {
  std::fputs(
      note_.empty() ? "kingsgate-world: a map file vanished while being read\n" : note_.c_str(),
      stderr);
  std::exit(kVanishedFileStatus);
}
