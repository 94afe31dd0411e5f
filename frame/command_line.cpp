// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The game's command line: its table of options, what each sets and the help it prints.
#include "frame/command_line.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "adventure/adventure_texts.h"
#include "frame/option_parser.h"
#include "frame/world_folder.h"

namespace {

// What tells the game's options apart; adding an option is a row in
// kOptions and a case in ParseCommandLine.
enum GameOption { kAdventure, kLang, kSeed, kChase, kResetWorld, kHelp, kVersion };

// A null argument name makes a row a flag, whose FoundOption carries a null argument; a row with a
// name always arrives with text, so the cases below read it unchecked. The long names all begin
// with different letters, so "--s=5" is enough for --seed; a new row sharing a first letter makes
// such short forms ambiguous.
constexpr OptionSpec kOptions[] = {
    {kAdventure, "adventure", 0, nullptr,
     "play the world as an adventure: enemies, battles, levels,\n"
     "the Queen, the gate and the King; Q or Esc asks to stop"},
    {kLang, "lang", 0, "LANG",
     "the adventure's language: en (English) or ja (Japanese);\n"
     "by default the locale's (LC_ALL, LC_MESSAGES, LANG)"},
    {kSeed, "seed", 0, "N",
     "the adventure's new game plays the run of seed N (0 to\n"
     "4294967295; 0 keeps the world's placements as they stand),\n"
     "the seed the title and the ending show"},
    {kChase, "chase", 0, "MODE",
     "how the adventure's enemies chase, which the title starts\n"
     "on: time (they walk on while you stand) or turns (a step\n"
     "for each of yours)"},
    {kResetWorld, "reset-world", 0, nullptr,
     "make your copy of the installed world anew, taking a\n"
     "newer one; a copy you changed is kept beside it"},
    {kHelp, "help", 'h', nullptr, "show this help and exit"},
    {kVersion, "version", 'V', nullptr, "show the version and exit"},
};

}  // namespace

// Takes digits alone: a sign, a space or "0x10" is refused, while leading zeros pass ("007" gives
// 7). The caller's seed is written only on success.
bool ReadSeed(const char* text, uint32_t& seed) {
  uint64_t value = 0;
  // "--seed=" arrives as an empty text, which the loop would otherwise let through as seed 0.
  if (*text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(*c - '0');
    // Checking after each digit keeps the sum within 64 bits however long the text is: the largest
    // value reached is 4294967295 * 10 + 9. "4294967296" is refused at its last digit.
    if (value > UINT32_MAX) return false;
  }
  seed = static_cast<uint32_t>(value);
  return true;
}

// The match is exact and case-sensitive, so "Time" is refused and chase keeps its value.
bool ReadChase(const char* text, ChaseMode& chase) {
  if (std::strcmp(text, "time") == 0) {
    chase = ChaseMode::Time;
  } else if (std::strcmp(text, "turns") == 0) {
    chase = ChaseMode::Turns;
  } else {
    return false;
  }
  return true;
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line) {
  ParsedLine parsed;
  // Skips the program's name; with argc 0 the span is empty and argv is not stepped past.
  const std::span<const char* const> words(argv + (argc > 0 ? 1 : 0), argc > 1 ? argc - 1 : 0);
  if (!ParseOptions(words, kOptions, parsed, line.error)) return false;
  // Options apply in the order typed, so "--seed=1 --seed=2" leaves "2", yet a bad earlier value
  // still fails the line. On failure, fields already set stay set.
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
      case kSeed: {
        // The number serves only as a check. The line keeps the text, a pointer into argv, so null
        // still tells "no seed given" from "0".
        uint32_t seed;
        if (!ReadSeed(found.argument, seed)) {
          line.error = InvalidArgument(found, "a number 0 to 4294967295");
          return false;
        }
        line.seed = found.argument;
        break;
      }
      case kChase: {
        ChaseMode chase;
        if (!ReadChase(found.argument, chase)) {
          line.error = InvalidArgument(found, "time or turns");
          return false;
        }
        line.chase = found.argument;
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
  // Operands are counted after the options, so a bad option is reported before a surplus folder.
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
  // The longest entry, "--reset-world" after its six-space indent, takes 19 columns, so column 21
  // leaves two spaces before the help.
  text += OptionsHelp(kOptions, 21);
  text +=
      "\nKeys: the arrow keys walk (so do H, K, M and P); Ctrl-L redraws the screen;\n"
      "Ctrl-C ends the game. The terminal needs at least 61 columns and 21 rows.\n\n"
      "The world is read from the folder WORLD when one is named, else from the\n"
      "working directory when it holds map_form/";
  // The text so far stops mid-sentence, so each branch below has to open with its own punctuation
  // and finish the sentence.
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
