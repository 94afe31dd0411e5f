// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's frames of a scroll between areas: whole glyphs only, and the
// hero in sight on every frame.
#pragma once

#include <cstdint>

#include "exploration/area_transitions.h"

// The adventure's ScrollFrameDrawer, which its walk passes to EnterArea.
void DrawScrollFrame(ScrollAxis axis, int16_t shift);
