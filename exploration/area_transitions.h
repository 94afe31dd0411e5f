// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Scrolling from the current area to a neighbour, frame by frame.
#pragma once

#include <cstdint>

#include "exploration/hero_movement.h"

// Which way a scroll moves the window: by columns or by rows.
enum class ScrollAxis : int8_t { Sideways, UpDown };
// Draws one frame of a scroll, the window shifted by `shift` columns or rows
// from the new area, starting from the window's top left; the hero's place is
// already the one the frame shows him at (the edge he left, the entry edge on
// the last frame).
using ScrollFrameDrawer = void (*)(ScrollAxis axis, int16_t shift);
// The plain game's frames: the area view's, as they are.
void DrawAreaScrollFrame(ScrollAxis axis, int16_t shift);

// Across `exit`'s edge into the neighbour: the area changes, the frames
// scroll in, each drawn by `drawFrame`, the hero is placed and drawn on the
// entry edge, and the new area's boss marker is shown. A mode that shows the
// frames its own way passes its drawer.
void EnterArea(AreaExit exit, ScrollFrameDrawer drawFrame);

// The four transitions of the plain game, with its frames.
void EnterAreaRight();
void EnterAreaLeft();
void EnterAreaBelow();
void EnterAreaAbove();
