// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The process id for the shared tests, on POSIX.
#include <unistd.h>

#include "support/test_support.h"

unsigned long test::ProcessId() { return static_cast<unsigned long>(getpid()); }
