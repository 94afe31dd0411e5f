// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Windows has no limit a process can set on the size of the files it writes,
// so tests that need a full disk are skipped there.
#include "support/test_support.h"

namespace test {

FullDisk::FullDisk() = default;
FullDisk::~FullDisk() = default;
bool FullDisk::Possible() { return false; }

}  // namespace test
