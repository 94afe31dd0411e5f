// Scrolling from the current area to a neighbour, frame by frame.
#pragma once

#include <cstdint>

void EnterAreaRight();
void EnterAreaLeft();
void EnterAreaBelow();
void EnterAreaAbove();

// Which way a scroll moves the window: by columns or by rows.
enum class ScrollAxis : int8_t { Sideways, UpDown };
// Draws one frame of a scroll, the window shifted by `shift` columns or rows
// from the new area, starting from the window's top left; the hero's place is
// already the one the frame shows him at (the edge he left, the entry edge on
// the last frame). A mode that shows the frames its own way sets one; null, as
// in the plain game, shows the area view's frames as they are.
using ScrollFrameDrawer = void (*)(ScrollAxis axis, int16_t shift);
void SetScrollFrameDrawer(ScrollFrameDrawer drawer);
