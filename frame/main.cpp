// Process entry: the platform's console, then the game until its input ends.
#include "console/console.h"
#include "console/device.h"
#include "frame/startup.h"

int main() {
  if (!StartConsoleDevice()) return 1;
  StartUp();
  RunKeyLoop();
  // Input has ended (the terminal hung up): leave the terminal as it was.
  ExitGame(0);
}
