// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Process entry: the command line, the world's folder, the platform's console,
// then the game until its input ends, or the adventure mode with --adventure.
#include <cstdio>
#include <cstdlib>

#include "adventure/adventure.h"
#include "console/console.h"
#include "console/device.h"
#include "console/shown_text.h"
#include "frame/command_line.h"
#include "frame/language.h"
#include "frame/program_version.h"
#include "frame/startup.h"
#include "frame/world_folder.h"

int main(int argc, char** argv) {
  // All of this happens before the terminal is touched.
  CommandLine line;
  if (!ParseCommandLine(argc, argv, line)) {
    // The line quotes what was typed, which a terminal must not act on.
    std::fprintf(stderr, "kingsgate: %s\n%s", ShowText(line.error).c_str(), kUsageHint);
    return kUsageErrorStatus;
  }
  if (line.help || line.version) {
    const std::string text = line.help ? HelpText() : VersionText("kingsgate");
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (line.resetWorld && !ResetUserWorld()) return 1;
  if (!EnterWorldFolder(line.world)) return 1;

  if (!StartConsoleDevice()) return 1;
  // The adventure's texts, and what either mode tells a screen reader.
  char platform[kLanguageCodeSize];
  SetAdventureLanguage(ChooseLanguage(
      line.lang, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"),
      UserLanguage(platform, sizeof platform) ? platform : nullptr));
  if (line.adventure) {
    AdventureOptions options;
    options.seedGiven = line.seed != nullptr && ReadSeed(line.seed, options.seed);
    options.chaseGiven = line.chase != nullptr && ReadChase(line.chase, options.chase);
    ExitGame(RunAdventure(options));
  }
  StartUp();
  RunKeyLoop();
  // Input has ended (the terminal hung up): leave the terminal as it was.
  ExitGame(0);
}
