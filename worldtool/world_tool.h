// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's command line.
#pragma once

#include <string>

// Runs the command named by argv[1], appending what goes to standard output
// to `out` and what goes to standard error to `err`. Answers the exit status.
int RunWorldTool(int argc, char** argv, std::string& out, std::string& err);
