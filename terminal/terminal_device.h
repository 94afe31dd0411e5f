// The terminal behind the console during play: raw keyboard, the alternate
// screen, presenting the emulated buffer, pacing, and putting the user's
// terminal back on every way out.
#pragma once

constexpr int kFramePeriodMs = 4;  // pace of animation frames

// Puts the terminal in game mode (raw, alternate screen, cursor top-left) and installs it as the
// console device. When standard input or output is not a terminal: one line on stderr, returns
// false.
bool StartTerminalConsole();
