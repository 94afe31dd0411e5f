// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Reading the world tool's command line and running its command.
#include "worldtool/world_tool.h"

#include <span>
#include <vector>

#include "frame/option_parser.h"
#include "frame/program_version.h"
#include "worldtool/world_balance.h"
#include "worldtool/world_build.h"
#include "worldtool/world_check.h"
#include "worldtool/world_link.h"
#include "worldtool/world_map.h"
#include "worldtool/world_try.h"

namespace {

// This is the upper part of the help; RunWorldTool appends the option list that OptionsHelp makes
// from kEveryOption, and the blank line at the end keeps the two apart. The commands are written
// out by hand here, so a new one needs its text here as well as its option table and its branches
// in RunWorldTool.
constexpr char kUsage[] =
    "usage: kingsgate-world check [DIR] [--strict]\n"
    "       kingsgate-world build SRC DIR [--strict]\n"
    "       kingsgate-world try SRC [--adventure] [--strict]\n"
    "       kingsgate-world map [DIR] [--reach] [--adventure] [-o FILE]\n"
    "       kingsgate-world balance [DIR] [--format=csv] [--battles=N]\n"
    "       kingsgate-world link [DIR] [--adventure] [--page=URL]\n"
    "       kingsgate-world open LINK DIR\n"
    "       kingsgate-world --help | --version\n"
    "\n"
    "  check    reads the world in DIR (default: the working directory) as the\n"
    "           game does and reports every problem as path:line:column; exits 1\n"
    "           when there is an error\n"
    "  build    converts the UTF-8 world sources in SRC into the game's Shift_JIS\n"
    "           files in DIR, then checks DIR, reporting problems at the sources\n"
    "  try      builds SRC into a temporary folder, checks it and plays it there\n"
    "           with the game beside the tool; SRC is never written, and the\n"
    "           folder goes once the game ends\n"
    "  map      draws the whole world as an SVG picture into FILE (default:\n"
    "           standard output); --reach shades where the hero can go before and\n"
    "           after the gate opens\n"
    "  balance  plays the adventure's battles in the world in DIR with the game's\n"
    "           battle rules: the level a hero who fights every foe on his way\n"
    "           arrives at each boss with, on each difficulty, and how often each\n"
    "           strategy wins there; then thousands of battles for each foe, hero\n"
    "           level and strategy, in how many turns and with how many hit points\n"
    "           left, and the least level that beats each boss\n"
    "  link     checks the world in DIR and prints the link that plays it on the\n"
    "           game's web page: the world travels inside the link\n"
    "  open     writes the world a link holds (the whole link, its #world= part,\n"
    "           or - to read it from standard input) into the new folder DIR, then\n"
    "           checks it; a link holding anything a world never has is refused\n"
    "\n";

// One line on what is wrong and where help is, as the game's own command
// line answers.
int Usage(std::string& err, const std::string& problem) {
  // Appends, so whatever the caller already gathered in err stays in front of this message.
  err += "kingsgate-world: " + problem + "\nTry 'kingsgate-world --help' for more information.\n";
  // Answering the status here lets each caller report a problem and leave in one statement, as in
  // return Usage(err, problem).
  return kExitUsage;
}

// The options of the tool's commands, read by the parser the game's command
// line is read by. Each command takes the rows of its own table; adding an
// option is a row, the tables that take it and a case in ReadArguments.
enum ToolOption { kStrict, kAdventure, kReach, kOutput, kFormat, kBattles, kPage, kHelp, kVersion };

// The fields of a row are the id the switch in ReadArguments tests, the long name, the one-letter
// name or 0 for none, the name of the argument or nullptr when the option takes none, and the help
// text.
constexpr OptionSpec kStrictOption = {kStrict, "strict", 0, nullptr, "count warnings as errors"};
constexpr OptionSpec kAdventureOption = {kAdventure, "adventure", 0, nullptr,
                                         "the adventure mode: try plays it, map draws its\n"
                                         "enemies and opens the gate when the Queen falls,\n"
                                         "link asks for it"};
constexpr OptionSpec kReachOption = {kReach, "reach", 0, nullptr,
                                     "map shades where the hero can go"};
constexpr OptionSpec kOutputOption = {kOutput, "output", 'o', "FILE",
                                      "map writes the picture to FILE"};
constexpr OptionSpec kFormatOption = {kFormat, "format", 0, "FORMAT",
                                      "balance prints a table (table, the default) or\n"
                                      "CSV for a spreadsheet (csv)"};
// The default in this text is typed by hand, while the value used comes from BalanceOptions
// through Arguments, so a change to one calls for a change to the other.
constexpr OptionSpec kBattlesOption = {kBattles, "battles", 0, "N",
                                       "balance plays N battles a cell (default: 2000)"};
// The default named here is text only; the page used without this option is kDefaultLinkPage, and
// the two have to be kept in step.
constexpr OptionSpec kPageOption = {kPage, "page", 0, "URL",
                                    "the game's page a link opens (default: index.html)"};
constexpr OptionSpec kHelpOption = {kHelp, "help", 'h', nullptr, "show this help and exit"};
constexpr OptionSpec kVersionOption = {kVersion, "version", 'V', nullptr,
                                       "show the version and exit"};

// Every option, as the help lists them.
constexpr OptionSpec kEveryOption[] = {kStrictOption, kAdventureOption, kReachOption,
                                       kOutputOption, kFormatOption,    kBattlesOption,
                                       kPageOption,   kHelpOption,      kVersionOption};

// What each command takes.
constexpr OptionSpec kToolOptions[] = {kHelpOption, kVersionOption};
// Help and version stand in each command's table as well as in kToolOptions, because words after
// the command are parsed with the command's table alone: without these rows, check --help would be
// an unknown option.
constexpr OptionSpec kCheckOptions[] = {kStrictOption, kHelpOption, kVersionOption};
constexpr OptionSpec kBuildOptions[] = {kStrictOption, kHelpOption, kVersionOption};
constexpr OptionSpec kTryOptions[] = {kAdventureOption, kStrictOption, kHelpOption, kVersionOption};
constexpr OptionSpec kMapOptions[] = {kReachOption, kAdventureOption, kOutputOption, kHelpOption,
                                      kVersionOption};
constexpr OptionSpec kBalanceOptions[] = {kFormatOption, kBattlesOption, kHelpOption,
                                          kVersionOption};
constexpr OptionSpec kLinkOptions[] = {kAdventureOption, kPageOption, kHelpOption, kVersionOption};
constexpr OptionSpec kOpenOptions[] = {kHelpOption, kVersionOption};

// A command's arguments: its folders in order, and what its options set.
struct Arguments {
  // For open the first entry is the link and only the second a folder. RunWorldTool checks how
  // many there are, since the number allowed differs by command.
  std::vector<std::string> folders;
  bool strict = false;
  bool adventure = false;
  bool reach = false;
  // Stays empty when -o is not given, and is handed to RunMap that way.
  std::string output;  // -o FILE
  bool csv = false;
  // Taken from a default BalanceOptions, so copying it back for RunBalance changes nothing when
  // --battles is absent.
  int battles = BalanceOptions().battles;
  std::string page = kDefaultLinkPage;
  bool help = false;
  bool version = false;
};

// A whole number from 1 to `most`, in decimal digits only.
bool ReadCount(const std::string& text, int most, int& count) {
  // At most nine digits are let through, so the largest text is 999999999, which fits a 32-bit
  // int, and std::stoi below can neither overflow nor meet a text it cannot convert. The length
  // counts leading zeros: 007 reads as 7, but 0000000007 is refused. Signs and spaces are refused
  // too.
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const int value = std::stoi(text);
  if (value < 1 || value > most) return false;
  // Written only on success, so a refused text leaves the caller's earlier value in place.
  count = value;
  return true;
}

// Reads a command's words with its table; false with the problem's line.
bool ReadArguments(std::span<const char* const> words, std::span<const OptionSpec> table,
                   Arguments& arguments, std::string& problem) {
  ParsedLine parsed;
  if (!ParseOptions(words, table, parsed, problem)) return false;
  // The options are applied one after another onto the defaults, so when one that takes a value
  // occurs twice, the later entry wins; the switches can only be turned on.
  for (const FoundOption& found : parsed.options) {
    // An option without an argument carries a null pointer, which std::string must not be built
    // from, so an empty string stands in for it.
    const std::string argument = found.argument != nullptr ? found.argument : "";
    switch (found.option->id) {
      case kStrict:
        arguments.strict = true;
        break;
      case kAdventure:
        arguments.adventure = true;
        break;
      case kReach:
        arguments.reach = true;
        break;
      case kOutput:
        arguments.output = argument;
        break;
      case kFormat:
        // The match is exact, so CSV in capitals is refused. Naming table is allowed although it
        // is the default, and it undoes an earlier csv in the same line.
        if (argument != "csv" && argument != "table") {
          problem = InvalidArgument(found, "csv or table");
          return false;
        }
        arguments.csv = argument == "csv";
        break;
      case kBattles:
        // ReadCount stores straight into the arguments, and only a number from 1 to
        // kMostBalanceBattles gets there.
        if (!ReadCount(argument, kMostBalanceBattles, arguments.battles)) {
          // The temporary string behind c_str() lives until this whole statement ends, so the
          // pointer stays good during the call.
          problem = InvalidArgument(
              found, ("a number from 1 to " + std::to_string(kMostBalanceBattles)).c_str());
          return false;
        }
        break;
      case kPage:
        // An empty page given outright is an error and does not fall back to the default.
        if (argument.empty()) {
          problem = InvalidArgument(found, "the address of the game's page");
          return false;
        }
        arguments.page = argument;
        break;
      case kHelp:
        arguments.help = true;
        break;
      case kVersion:
        arguments.version = true;
        break;
    }
  }
  // Copies the operands into strings of their own, because parsed ends with this function.
  arguments.folders.assign(parsed.operands.begin(), parsed.operands.end());
  return true;
}

// Serves the commands whose folder may be left out. They refuse a second folder before calling
// this, so nothing the user typed is dropped unnoticed.
std::string FolderOrHere(const Arguments& parsed) {
  return parsed.folders.empty() ? "." : parsed.folders[0];
}

}  // namespace

int RunWorldTool(int argc, char** argv, std::string& out, std::string& err) {
  // The tool's own options come before the command; the command's after it.
  const char* const* first = argv + 1;
  // Skips the program's name: an argc of 4 gives three words. The test keeps the count at 0 when
  // argc is 1 or even 0, where the subtraction would go below zero.
  const std::span<const char* const> words(first, argc > 1 ? argc - 1 : 0);
  ParsedLine line;
  std::string problem;
  // The final true goes with the rule above: words from the command on must come back as operands,
  // options among them. For build src out --strict, this pass yields the command build, and the
  // second pass reads src, out and --strict with kBuildOptions.
  if (!ParseOptions(words, kToolOptions, line, problem, true)) return Usage(err, problem);
  Arguments parsed;
  for (const FoundOption& found : line.options) {
    parsed.help = parsed.help || found.option->id == kHelp;
    parsed.version = parsed.version || found.option->id == kVersion;
  }
  std::string command;
  // Help or version ahead of the command settles the run, so the command is neither required nor
  // looked at, and even an unknown one after --help brings no error.
  if (!parsed.help && !parsed.version) {
    if (line.operands.empty()) return Usage(err, "no command given");
    command = line.operands[0];
    std::span<const OptionSpec> table;
    if (command == "check") {
      table = kCheckOptions;
    } else if (command == "build") {
      table = kBuildOptions;
    } else if (command == "try") {
      table = kTryOptions;
    } else if (command == "map") {
      table = kMapOptions;
    } else if (command == "balance") {
      table = kBalanceOptions;
    } else if (command == "link") {
      table = kLinkOptions;
    } else if (command == "open") {
      table = kOpenOptions;
    } else {
      return Usage(err, "unknown command " + command);
    }
    // The operands were found not to be empty above, so the size less one cannot wrap; a command
    // standing alone gives an empty span.
    const std::span<const char* const> rest(line.operands.data() + 1, line.operands.size() - 1);
    if (!ReadArguments(rest, table, parsed, problem)) return Usage(err, problem);
  }
  // Answered before any folder is counted, so build --help shows the help and does not complain of
  // missing folders. Help also comes first when both help and version are asked for.
  if (parsed.help) {
    out += std::string(kUsage) + OptionsHelp(kEveryOption, 23);
    return kExitClean;
  }
  if (parsed.version) {
    out += VersionText("kingsgate-world");
    return kExitClean;
  }
  if (command == "check") {
    if (parsed.folders.size() > 1) return Usage(err, "check takes at most one folder");
    return RunCheck({FolderOrHere(parsed)}, parsed.strict, out, err);
  }
  if (command == "build") {
    // Both folders must be named; unlike check, build never falls back to the working directory.
    if (parsed.folders.size() != 2) {
      return Usage(err, "build takes a source folder and a world folder");
    }
    return RunBuild(parsed.folders[0], parsed.folders[1], parsed.strict, out, err);
  }
  if (command == "try") {
    if (parsed.folders.size() != 1) return Usage(err, "try takes a source folder");
    return RunTry(parsed.folders[0], parsed.adventure, parsed.strict, out, err);
  }
  if (command == "map") {
    if (parsed.folders.size() > 1) return Usage(err, "map takes at most one folder");
    MapOptions options;
    options.reach = parsed.reach;
    options.adventure = parsed.adventure;
    options.output = parsed.output;
    return RunMap(FolderOrHere(parsed), options, out, err);
  }
  if (command == "balance") {
    if (parsed.folders.size() > 1) return Usage(err, "balance takes at most one folder");
    // Starts from the defaults and replaces only what the command line can set.
    BalanceOptions options;
    options.csv = parsed.csv;
    options.battles = parsed.battles;
    return RunBalance(FolderOrHere(parsed), options, out, err);
  }
  if (command == "link") {
    if (parsed.folders.size() > 1) return Usage(err, "link takes at most one folder");
    return RunLink(FolderOrHere(parsed), parsed.adventure, parsed.page, out, err);
  }
  // No test of the command is needed, as open is the only one left: unknown names were turned away
  // when the table was chosen. A command added there without its own branch above would end up
  // here.
  if (parsed.folders.size() != 2) return Usage(err, "open takes a link and a new folder");
  return RunOpen(parsed.folders[0], parsed.folders[1], out, err);
}
