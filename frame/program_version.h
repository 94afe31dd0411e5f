// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What both programs print for --version.
#pragma once

#include <string>

// The GNU form: the program's name and version, the copyright line and the
// licence, then the lines on what the licence allows.
std::string VersionText(const char* program);
