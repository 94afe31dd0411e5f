// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Drawing the current area and the frames of the scrolls between areas.
#pragma once

#include <cstdint>

// The 20 rows of the hero's current area, each a line from the cursor on.
void DrawArea();
// One frame of a horizontal scroll: the view shifted by a columns, the lines
// running on across the ends of world rows where the window reaches past them.
void DrawAreaShiftedColumns(int16_t a);
// The same frame drawn from whole glyphs, for a mode that wants no stray
// characters while it scrolls: each area's part of a row is read as that area
// alone shows it, so no glyph runs across the seam, and a two-byte glyph the
// window's edge cuts shows its visible half as a blank. Drawn at the window's
// place, rows 0 to 19; with no shift it is the area as DrawArea shows it.
void DrawAreaShiftedColumnsWhole(int16_t a);
// One frame of a vertical scroll shifted by a rows, then a blank console row 20.
void DrawAreaShiftedRows(int16_t a);

// The console row below the area window, blanked by vertical frames.
constexpr int kBelowWindowRow = 20;
