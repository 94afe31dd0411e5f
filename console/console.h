// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The console the game draws on and reads keys from: the three shared console
// variables and the operations every subsystem draws and reads through. The
// emulated screen buffer behind it is shown by whichever device is installed.
#pragma once

#include <cstdint>

#include "console/screen_buffer.h"

// A console position: column X, row Y.
struct Coord {
  int16_t X;
  int16_t Y;
};

// The handle of the screen buffer behind standard output; null until fetched.
using ConsoleHandle = ScreenBuffer*;

// Text attribute bits: red, green and blue letters give white on black; the
// intensity bit makes the colour bright.
constexpr uint16_t kAttributeWhite = 7;
constexpr uint16_t kAttributeBright = 8;

extern ConsoleHandle gConsoleHandle;
extern Coord gCursorPosition;
extern uint16_t gTextAttribute;

// The handle of the screen buffer behind standard output.
ConsoleHandle GetOutputHandle();
// Moves the output cursor; fails (and leaves it) with a null handle or a
// position outside the buffer.
bool SetCursorPosition(ConsoleHandle handle, Coord position);
// Text written afterwards takes this attribute; fails with a null handle.
bool SetTextAttribute(ConsoleHandle handle, uint16_t attribute);

// Two single-byte blanks: what erases one two-column glyph (the hero, an
// enemy, a curtain square, a status label).
inline constexpr char kTwoColumnBlank[] = "  ";

// Writes the NUL-terminated Shift_JIS text at the cursor.
void PutText(const char* text);
// Writes the text and then a line break.
void PutLine(const char* text);

// The game's idioms on top of the above.
void FetchConsoleHandle();                // gConsoleHandle = GetOutputHandle()
bool MoveCursorTo(int x, int y);          // store in gCursorPosition, then move
void ApplyTextAttribute(uint16_t value);  // store in gTextAttribute, then apply

// Keyboard: whether a key code can be read without waiting, and the next code
// (waiting for one if needed). WaitForKey blocks until a code is waiting; it
// answers false once no more input can come (the terminal went away).
bool KeyWaiting();
int ReadKey();
bool WaitForKey();

// Pauses, showing what was drawn first.
void SleepMilliseconds(int milliseconds);
// Ends one frame of an animation: shows it whole, no sooner than periodMs
// after the previous frame.
void EndFrame(int periodMs);

// The least screen a mode needs, when it needs more than the plain game.
void RequireScreenSize(int columns, int rows);
// Whether the screen shows the game now, rather than the note that it is too
// small: time that runs without keys waits while it does not.
bool ScreenFitsGame();

// Wall-clock time in whole seconds.
int64_t WallClockSeconds();

// Tells a screen reader, where the device has one to tell (device.h), what
// the screen has just come to show: one Shift_JIS sentence.
void Announce(const char* shiftJisText);

// Leaves text for the user to read after the game's screen has gone: the
// terminal prints it on the user's own screen when the game ends.
void LeaveFarewellText(const char* shiftJisText);
// Leaves plain text for standard error, written after the farewell text.
void LeaveErrorNote(const char* text);

// Ends the process with the status, restoring the terminal.
[[noreturn]] void ExitGame(int status);

// Resets the three console variables and blanks the emulated buffer.
void ResetConsoleState();
