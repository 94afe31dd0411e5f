// Process entry: the terminal console, then the game until the terminal goes.
#include "console/console.h"
#include "frame/startup.h"
#include "terminal/terminal_device.h"

int main() {
  if (!StartTerminalConsole()) return 1;
  StartUp();
  RunKeyLoop();
  // Input has ended (the terminal hung up): leave the terminal as it was.
  ExitGame(0);
}
