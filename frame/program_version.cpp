// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The version text; the version and the year come from the build (CMake's
// project version, the release's date).
#include "frame/program_version.h"

#ifndef KINGSGATE_VERSION
#define KINGSGATE_VERSION "unknown"
#endif
#ifndef KINGSGATE_COPYRIGHT_YEAR
#define KINGSGATE_COPYRIGHT_YEAR "2026"
#endif

namespace {

constexpr char kLicence[] =
    "License MIT: MIT License <https://spdx.org/licenses/MIT.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

std::string VersionText(const char* program) {
  return std::string(program) + " " + KINGSGATE_VERSION + "\nCopyright (C) " +
         KINGSGATE_COPYRIGHT_YEAR + " The Kingsgate authors\n" + kLicence;
}
