// The adventure's frames of a scroll between areas: whole glyphs only, and the
// hero in sight on every frame.
#pragma once

#include <cstdint>

#include "exploration/area_transitions.h"

// The adventure's ScrollFrameDrawer, set while the mode runs.
void DrawScrollFrame(ScrollAxis axis, int16_t shift);
