// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The two full-window curtain wipes: one covers the area window with squares,
// the other uncovers it in the same diagonal pattern.
#pragma once

// The square that covers the window, two columns wide.
inline constexpr char kCurtainSquare[] = "\x81\xa1";  // ■

// Frames of a wipe, one per window row, and the pause after each.
constexpr int kCurtainFrames = 20;
constexpr int kCurtainFrameMs = 30;

// Band length in two-column glyphs for a frame value k: the window's height
// over its width in glyphs gives the slope, computed in double precision.
int CurtainBandLength(int k);

// Covers the window with "■", bands lengthening from frame to frame.
void CloseCurtain();
// Writes blanks in the same pattern, bands shortening from frame to frame.
void OpenCurtain();
