// Drawing the current area and the frames of the scrolls between areas.
#pragma once

#include <cstdint>

// The 20 rows of the hero's current area, each a line from the cursor on.
void DrawArea();
// One frame of a horizontal scroll: the view shifted by a columns, the lines
// running on across the ends of world rows where the window reaches past them.
void DrawAreaShiftedColumns(int16_t a);
// One frame of a vertical scroll shifted by a rows, then a blank console row 20.
void DrawAreaShiftedRows(int16_t a);

// The console row below the area window, blanked by vertical frames.
constexpr int kBelowWindowRow = 20;
