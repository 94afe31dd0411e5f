// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The console operations: the shared console variables and the routing of
// drawing to the emulated buffer and of keys, pauses and exits to the device.
#include "console/console.h"

#include <cstdlib>
#include <cstring>

#include "console/device.h"
#include "console/screen_buffer.h"

ConsoleHandle gConsoleHandle = nullptr;
Coord gCursorPosition = {0, 0};
uint16_t gTextAttribute = 0;

namespace {

// Without an installed device there is no keyboard and time does not pass.
ConsoleDevice gSilentDevice;
ConsoleDevice* gDevice = &gSilentDevice;

}  // namespace

void ConsoleDevice::ExitGame(int status) { std::exit(status); }

void InstallConsoleDevice(ConsoleDevice* device) { gDevice = device ? device : &gSilentDevice; }

ConsoleHandle GetOutputHandle() { return &EmulatedScreen(); }

bool SetCursorPosition(ConsoleHandle handle, Coord position) {
  if (handle == nullptr) return false;
  return MoveScreenCursor(*handle, position.X, position.Y);
}

bool SetTextAttribute(ConsoleHandle handle, uint16_t attribute) {
  if (handle == nullptr) return false;
  SetScreenAttribute(*handle, attribute);
  return true;
}

void PutText(const char* text) { WriteToScreen(EmulatedScreen(), text, std::strlen(text)); }

void PutLine(const char* text) {
  ScreenBuffer& screen = EmulatedScreen();
  WriteToScreen(screen, text, std::strlen(text));
  WriteToScreen(screen, "\n", 1);
}

void FetchConsoleHandle() { gConsoleHandle = GetOutputHandle(); }

bool MoveCursorTo(int x, int y) {
  gCursorPosition.X = static_cast<int16_t>(x);
  gCursorPosition.Y = static_cast<int16_t>(y);
  return SetCursorPosition(gConsoleHandle, gCursorPosition);
}

void ApplyTextAttribute(uint16_t value) {
  gTextAttribute = value;
  SetTextAttribute(gConsoleHandle, gTextAttribute);
}

bool KeyWaiting() { return gDevice->KeyWaiting(); }
int ReadKey() { return gDevice->ReadKey(); }
bool WaitForKey() { return gDevice->WaitForKey(); }
void SleepMilliseconds(int milliseconds) { gDevice->SleepMilliseconds(milliseconds); }
void EndFrame(int periodMs) { gDevice->EndFrame(periodMs); }
void RequireScreenSize(int columns, int rows) { gDevice->RequireScreenSize(columns, rows); }

bool ScreenFitsGame() { return gDevice->ScreenFitsGame(); }
int64_t WallClockSeconds() { return gDevice->WallClockSeconds(); }
void Announce(const char* shiftJisText) { gDevice->Announce(shiftJisText); }
void LeaveFarewellText(const char* shiftJisText) { gDevice->LeaveFarewellText(shiftJisText); }
void LeaveErrorNote(const char* text) { gDevice->LeaveErrorNote(text); }
void ExitGame(int status) {
  gDevice->ExitGame(status);
  std::exit(status);  // a device's ExitGame does not come back; this keeps the promise regardless
}

void ResetConsoleState() {
  gConsoleHandle = nullptr;
  gCursorPosition = {0, 0};
  gTextAttribute = 0;
  ClearScreenBuffer(EmulatedScreen());
}

bool NoColourAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}
