// The check command: every problem of a world, then a one-line summary.
#pragma once

#include <string>

// Exit statuses of the world tool.
constexpr int kExitClean = 0;
constexpr int kExitErrors = 1;
constexpr int kExitUsage = 2;

// Checks the world in `folder`, writing the report to `out` (and a folder
// that cannot be entered to `err`). kExitClean without errors, kExitErrors
// with some, kExitUsage when the folder cannot be entered.
int RunCheck(const std::string& folder, std::string& out, std::string& err);
