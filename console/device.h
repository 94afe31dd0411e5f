// What the console needs from whatever stands behind the emulated buffer: the
// real terminal during play, a scripted keyboard and clock in tests.
#pragma once

#include <cstdint>

struct ScreenBuffer;

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  virtual bool KeyWaiting() = 0;
  virtual int ReadKey() = 0;
  virtual bool WaitForKey() = 0;
  virtual void Sleep(int milliseconds) = 0;
  virtual void PresentFrame() = 0;
  virtual void Present() = 0;
  virtual int64_t WallClockSeconds() = 0;
  virtual void LeaveFarewellText(const char* shiftJisText) = 0;
  [[noreturn]] virtual void Exit(int status) = 0;
};

// Installs the device; null restores a silent one with no keys.
void InstallConsoleDevice(ConsoleDevice* device);
