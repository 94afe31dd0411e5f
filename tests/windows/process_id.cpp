// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The process id for the shared tests, on Windows.
#include <windows.h>

#include "support/test_support.h"

unsigned long test::ProcessId() { return GetCurrentProcessId(); }
