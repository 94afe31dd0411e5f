// The command line: one table of options, its parser and the help it prints.
#include "frame/command_line.h"

#include <cstdint>
#include <cstring>

#include "adventure/adventure_texts.h"
#include "frame/world_folder.h"

#ifndef KINGSGATE_VERSION
#define KINGSGATE_VERSION "unknown"
#endif

namespace {

// Every option is one row: adding one is adding a row and the field it sets.
struct Option {
  const char* longName;
  char shortName;                  // 0 when it has none
  bool CommandLine::*flag;         // a flag sets this, or
  const char* CommandLine::*text;  // an option with an argument sets this
  const char* argument;            // the argument's name in --help
  const char* help;                // its lines in --help
};

constexpr Option kOptions[] = {
    {"adventure", 0, &CommandLine::adventure, nullptr, nullptr,
     "play the world as an adventure: enemies, battles, levels,\n"
     "the Queen, the gate and the King; Q or Esc stops it"},
    {"lang", 0, nullptr, &CommandLine::lang, "LANG",
     "the adventure's language: en (English) or ja (Japanese);\n"
     "by default the locale's (LC_ALL, LC_MESSAGES, LANG)"},
    {"seed", 0, nullptr, &CommandLine::seed, "N",
     "the adventure's new game plays the run of seed N (0 to\n"
     "4294967295; 0 keeps the world's placements as they stand),\n"
     "the seed the title and the ending show"},
    {"chase", 0, nullptr, &CommandLine::chase, "MODE",
     "how the adventure's enemies chase, which the title starts\n"
     "on: time (they walk on while you stand) or turns (a step\n"
     "for each of yours)"},
    {"help", 'h', &CommandLine::help, nullptr, nullptr, "show this help and exit"},
    {"version", 'V', &CommandLine::version, nullptr, nullptr, "show the version and exit"},
};

// Stores an option's argument; a --lang that names no language, a --seed
// that is no number in its range and a --chase that names no chase are
// refused.
bool SetArgument(const Option& option, const char* argument, CommandLine& line) {
  Language language;
  uint32_t seed;
  ChaseMode chase;
  const char* allowed = nullptr;
  if (option.text == &CommandLine::lang && !LanguageOfCode(argument, language)) {
    allowed = "en or ja";
  } else if (option.text == &CommandLine::seed && !ReadSeed(argument, seed)) {
    allowed = "a number 0 to 4294967295";
  } else if (option.text == &CommandLine::chase && !ReadChase(argument, chase)) {
    allowed = "time or turns";
  }
  if (allowed != nullptr) {
    line.error = "invalid argument '" + std::string(argument) + "' for '--" + option.longName +
                 "' (" + allowed + ")";
    return false;
  }
  line.*(option.text) = argument;
  return true;
}

// A long option as typed (without its "--" and any "=value") against the
// table: an exact name, else the one name it abbreviates. An option that
// takes an argument without "=" takes the next word, moving `next` past it.
bool ReadLongOption(const char* text, CommandLine& line, int argc, const char* const* argv,
                    int& next) {
  const char* equals = std::strchr(text, '=');
  const size_t length = equals ? static_cast<size_t>(equals - text) : std::strlen(text);
  const std::string typed(text, length);
  const Option* found = nullptr;
  int abbreviated = 0;
  std::string possibilities;
  for (const Option& option : kOptions) {
    if (std::strncmp(option.longName, text, length) != 0) continue;
    if (std::strlen(option.longName) == length) {
      found = &option;
      abbreviated = 1;
      break;
    }
    found = &option;
    ++abbreviated;
    possibilities += std::string(" '--") + option.longName + "'";
  }
  if (found == nullptr || length == 0) {
    line.error = "unrecognized option '--" + std::string(text) + "'";
    return false;
  }
  if (abbreviated > 1) {
    line.error = "option '--" + typed + "' is ambiguous; possibilities:" + possibilities;
    return false;
  }
  if (found->text != nullptr) {
    if (equals != nullptr) return SetArgument(*found, equals + 1, line);
    if (next >= argc) {
      line.error = std::string("option '--") + found->longName + "' requires an argument";
      return false;
    }
    return SetArgument(*found, argv[next++], line);
  }
  if (equals != nullptr) {
    line.error = std::string("option '--") + found->longName + "' doesn't allow an argument";
    return false;
  }
  line.*(found->flag) = true;
  return true;
}

// One or more short options after a single "-".
bool ReadShortOptions(const char* letters, CommandLine& line) {
  for (const char* c = letters; *c != '\0'; ++c) {
    const Option* found = nullptr;
    for (const Option& option : kOptions) {
      if (option.shortName == *c) found = &option;
    }
    if (found == nullptr) {
      line.error = std::string("invalid option -- '") + *c + "'";
      return false;
    }
    line.*(found->flag) = true;
  }
  return true;
}

bool ReadOperand(const char* text, CommandLine& line) {
  if (line.world != nullptr) {
    line.error = "extra operand '" + std::string(text) + "'";
    return false;
  }
  line.world = text;
  return true;
}

}  // namespace

bool ReadSeed(const char* text, uint32_t& seed) {
  uint64_t value = 0;
  if (*text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(*c - '0');
    if (value > UINT32_MAX) return false;
  }
  seed = static_cast<uint32_t>(value);
  return true;
}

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
  bool operandsOnly = false;
  for (int i = 1; i < argc;) {
    const char* arg = argv[i++];
    bool read;
    if (operandsOnly || arg[0] != '-' || arg[1] == '\0') {
      read = ReadOperand(arg, line);  // a lone "-" is an operand too
    } else if (std::strcmp(arg, "--") == 0) {
      operandsOnly = true;
      read = true;
    } else if (arg[1] == '-') {
      read = ReadLongOption(arg + 2, line, argc, argv, i);
    } else {
      read = ReadShortOptions(arg + 1, line);
    }
    if (!read) return false;
  }
  return true;
}

std::string HelpText() {
  std::string text =
      "Usage: kingsgate [OPTION]... [WORLD]\n"
      "       kingsgate --adventure [WORLD]\n"
      "Walk the world of Kingsgate, a game for the text terminal.\n\n";
  constexpr size_t kHelpColumn = 19;
  for (const Option& option : kOptions) {
    std::string names = option.shortName ? std::string("  -") + option.shortName + ", " : "      ";
    names += std::string("--") + option.longName;
    if (option.argument != nullptr) names += std::string("=") + option.argument;
    names.resize(names.size() < kHelpColumn ? kHelpColumn : names.size() + 1, ' ');
    text += names;
    for (const char* c = option.help; *c != '\0'; ++c) {
      text += *c;
      if (*c == '\n') text += std::string(kHelpColumn, ' ');
    }
    text += "\n";
  }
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

std::string VersionText() { return "kingsgate " KINGSGATE_VERSION "\n"; }
