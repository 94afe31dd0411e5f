// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The check command: every problem of a world, then a one-line summary.
#pragma once

#include <string>

#include "worldtool/world_load.h"

// Exit statuses of the world tool.
constexpr int kExitClean = 0;
constexpr int kExitErrors = 1;
constexpr int kExitUsage = 2;  // bad usage, or the tool could not do its work

// Checks the world in `folders.world`, writing the report to `out` and a
// folder that cannot be entered to `err`. kExitClean without errors (and,
// when `strict`, without warnings), kExitErrors with some, kExitUsage when
// the folder cannot be entered.
int RunCheck(const ShownFolders& folders, bool strict, std::string& out, std::string& err);
// The same, adding to `report`, which may hold problems found before (a
// build's warnings), so they are shown and counted with the world's.
int RunCheck(const ShownFolders& folders, bool strict, Report& report, std::string& out,
             std::string& err);
