// Process entry: the platform's console, then the game until its input ends;
// "--adventure [WORLD]" plays the adventure mode instead, in WORLD if given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "adventure/adventure.h"
#include "console/console.h"
#include "console/device.h"
#include "frame/startup.h"

namespace {

constexpr char kAdventureOption[] = "--adventure";
constexpr char kHelpOption[] = "--help";
constexpr int kUsageErrorStatus = 2;
constexpr char kUsage[] =
    "usage: kingsgate\n"
    "       kingsgate --adventure [WORLD]\n"
    "\n"
    "With no option, walk the world in the current folder.\n"
    "  --adventure [WORLD]  play the world (in the folder WORLD, else the current\n"
    "                       one) as an adventure: enemies, battles, levels, the\n"
    "                       Queen, the gate and the King; Q or Esc stops it\n"
    "  --help               show this and exit\n";

// Everything before the console is taken; a wrong line goes to stderr.
[[noreturn]] void PlayAdventure(int operandCount, char** operands) {
  if (operandCount > 1) {
    std::fprintf(stderr, "kingsgate: one world at most\n%s", kUsage);
    std::exit(kUsageErrorStatus);
  }
  if (operandCount == 1) {
    std::error_code error;
    std::filesystem::current_path(operands[0], error);
    if (error) {
      std::fprintf(stderr, "kingsgate: cannot enter %s: %s\n", operands[0],
                   error.message().c_str());
      std::exit(1);
    }
  }
  if (!StartConsoleDevice()) std::exit(1);
  ExitGame(RunAdventure());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kAdventureOption) == 0) PlayAdventure(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], kHelpOption) == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!StartConsoleDevice()) return 1;
  StartUp();
  RunKeyLoop();
  // Input has ended (the terminal hung up): leave the terminal as it was.
  ExitGame(0);
}
