// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's requests to stop in the browser (worldtool/tool_signals.h),
// for its page module: a page sends no signals, so none is ever caught, and
// there is nothing to hold off or put back.
#include "worldtool/tool_signals.h"

void CatchStopRequests() {}

int CaughtStopRequest() { return 0; }

void StopCatchingStopRequests() {}
