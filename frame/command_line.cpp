// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The game's command line: its table of options, what each sets and the help it prints.
#include "frame/command_line.h"

#include <span>

#include "adventure/adventure_texts.h"
#include "frame/option_parser.h"
#include "frame/world_folder.h"

namespace {

// What tells the game's options apart; adding an option is a row in
// kOptions and a case in ParseCommandLine.
enum GameOption { kAdventure, kLang, kResetWorld, kHelp, kVersion };

constexpr OptionSpec kOptions[] = {
    {kAdventure, "adventure", 0, nullptr,
     "play the world as an adventure: enemies, battles, levels,\n"
     "the Queen, the gate and the King; Q or Esc asks to stop"},
    {kLang, "lang", 0, "LANG",
     "the adventure's language: en (English) or ja (Japanese);\n"
     "by default the locale's (LC_ALL, LC_MESSAGES, LANG)"},
    {kResetWorld, "reset-world", 0, nullptr,
     "make your copy of the installed world anew, taking a\n"
     "newer one; a copy you changed is kept beside it"},
    {kHelp, "help", 'h', nullptr, "show this help and exit"},
    {kVersion, "version", 'V', nullptr, "show the version and exit"},
};

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line) {
  ParsedLine parsed;
  const std::span<const char* const> words(argv + (argc > 0 ? 1 : 0), argc > 1 ? argc - 1 : 0);
  if (!ParseOptions(words, kOptions, parsed, line.error)) return false;
  for (const FoundOption& found : parsed.options) {
    switch (found.option->id) {
      case kAdventure:
        line.adventure = true;
        break;
      case kLang: {
        Language language;
        if (!LanguageOfCode(found.argument, language)) {
          line.error = InvalidArgument(found, "en or ja");
          return false;
        }
        line.lang = found.argument;
        break;
      }
      case kResetWorld:
        line.resetWorld = true;
        break;
      case kHelp:
        line.help = true;
        break;
      case kVersion:
        line.version = true;
        break;
    }
  }
  if (parsed.operands.size() > 1) {
    line.error = "extra operand '" + std::string(parsed.operands[1]) + "'";
    return false;
  }
  if (!parsed.operands.empty()) line.world = parsed.operands[0];
  return true;
}

std::string HelpText() {
  std::string text =
      "Usage: kingsgate [OPTION]... [WORLD]\n"
      "       kingsgate --adventure [WORLD]\n"
      "Walk the world of Kingsgate, a game for the text terminal.\n\n";
  text += OptionsHelp(kOptions, 21);
  text +=
      "\nKeys: the arrow keys walk (so do H, K, M and P); Ctrl-L redraws the screen;\n"
      "Ctrl-C ends the game. The terminal needs at least 61 columns and 21 rows.\n\n"
      "The world is read from the folder WORLD when one is named, else from the\n"
      "working directory when it holds map_form/";
  const std::string installed = InstalledWorldFolder();
  const std::string own = UserWorldFolder();
  if (installed.empty()) {
    text += ". No world is installed.\n";
  } else if (own.empty()) {
    text += ", else from a copy of the installed world,\n  " + installed +
            "\nmade on first start in your own data folder (HOME or XDG_DATA_HOME).\n";
  } else {
    text += ", else from your own copy of the\ninstalled world,\n  " + own + "\nmade from " +
            installed + " on first start.\n";
  }
  return text;
}
