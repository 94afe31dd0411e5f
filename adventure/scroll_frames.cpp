// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's scroll frames. A sideways frame cuts two-byte glyphs at its
// edges, and a terminal shows a cut half as some other character; the mode
// draws those halves as blanks instead. The hero stays on the edge he left
// until the last frame, which shows him on the entry edge; the enemies and
// markers of the new area come with the whole picture drawn after it.
#include "adventure/scroll_frames.h"

#include "characters/hero.h"
#include "console/console.h"
#include "exploration/hero_movement.h"
#include "world/area_view.h"

void DrawScrollFrame(ScrollAxis axis, int16_t shift) {
  if (axis == ScrollAxis::Sideways) {
    DrawAreaShiftedColumnsWhole(shift);
  } else {
    DrawAreaShiftedRows(shift);  // whole rows: nothing is cut
  }
  if (MoveCursorTo(gHero.x, gHero.y)) PutText(kHeroGlyph);
}
