// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Curtain wipes: a band from the left on the next row down and a band from the
// right on the next row up, every frame, so the covered part spreads diagonally.
#include "effects/curtains.h"

#include "console/console.h"
#include "world/world_grid.h"

namespace {

constexpr int kGlyphColumns = 2;
// The right band's first glyph covers the window's last two columns.
constexpr int kRightBandStartX = kAreaWidth - kGlyphColumns;
// The right band climbs from the row above the window's last one.
constexpr int kRightBandFirstRow = kAreaHeight - 2;

// Which frame value each frame uses.
int CloseValue(int frame) { return frame + 1; }
int OpenValue(int frame) { return kCurtainFrames - 1 - frame; }

void RunWipe(const char* glyph, int (*valueOf)(int frame)) {
  FetchConsoleHandle();
  for (int frame = 0; frame < kCurtainFrames; ++frame) {
    const int length = CurtainBandLength(valueOf(frame));

    MoveCursorTo(0, frame);
    for (int i = 0; i < length; ++i) PutText(glyph);

    // The last frame's right band would fall on the row above the screen; the
    // cursor moves still happen, but nothing is written there (the failed move
    // would otherwise leave the text spilling beside the window).
    const int row = kRightBandFirstRow - frame;
    const bool rowOnScreen = row >= 0;
    MoveCursorTo(kRightBandStartX, row);
    for (int i = 0; i < length; ++i) {
      if (rowOnScreen) PutText(glyph);
      MoveCursorTo(gCursorPosition.X - kGlyphColumns, row);
    }

    SleepMilliseconds(kCurtainFrameMs);
  }
}

}  // namespace

int CurtainBandLength(int k) {
  const double step = static_cast<double>(kAreaHeight) / (kAreaWidth / 2.0);
  return static_cast<int>(k / step);
}

void CloseCurtain() { RunWipe(kCurtainSquare, CloseValue); }

void OpenCurtain() { RunWipe(kTwoColumnBlank, OpenValue); }
