// Reading the world tool's command line and running its command.
#include "worldtool/world_tool.h"

#include <set>
#include <vector>

#include "worldtool/world_balance.h"
#include "worldtool/world_build.h"
#include "worldtool/world_check.h"
#include "worldtool/world_link.h"
#include "worldtool/world_map.h"
#include "worldtool/world_try.h"

namespace {

constexpr char kUsage[] =
    "usage: kingsgate-world check [DIR] [--strict]\n"
    "       kingsgate-world build SRC DIR [--strict]\n"
    "       kingsgate-world try SRC [--adventure] [--strict]\n"
    "       kingsgate-world map [DIR] [--reach] [--adventure] [-o FILE]\n"
    "       kingsgate-world balance [DIR] [--format=csv] [--battles=N]\n"
    "       kingsgate-world link [DIR] [--adventure] [--page=URL]\n"
    "       kingsgate-world open LINK DIR\n"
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
    "           battle rules, thousands for each foe, hero level and strategy, and\n"
    "           prints how often each strategy wins, in how many turns and with\n"
    "           how many hit points left, and the least level that beats each boss\n"
    "  link     checks the world in DIR and prints the link that plays it on the\n"
    "           game's web page: the world travels inside the link\n"
    "  open     writes the world a link holds (the whole link, its #world= part,\n"
    "           or - to read it from standard input) into the new folder DIR, then\n"
    "           checks it; a link holding anything a world never has is refused\n"
    "\n"
    "      --strict      count warnings as errors\n"
    "      --adventure   the adventure mode: try plays it, map draws its enemies\n"
    "                    and opens the gate when the Queen falls, link asks for it\n"
    "      --format=csv  balance prints CSV for a spreadsheet (default: a table)\n"
    "      --battles=N   balance plays N battles a cell (default: 2000)\n"
    "      --page=URL    the game's page a link opens (default: index.html)\n"
    "  -h, --help        show this help\n"
    "      --version     show the version\n";

// One line on what is wrong and where help is, as the game's own command
// line answers.
int Usage(std::string& err, const std::string& problem) {
  err += "kingsgate-world: " + problem + "\nTry 'kingsgate-world --help' for more information.\n";
  return kExitUsage;
}

// A command's arguments: its folders in order, and the options it knows.
struct Arguments {
  std::vector<std::string> folders;
  std::set<std::string> flags;
  std::string output;  // -o FILE
};

// Splits `args` by what the command takes; false after a usage line in `err`.
bool Parse(const std::vector<std::string>& args, const std::set<std::string>& known,
           bool takesOutput, Arguments& parsed, std::string& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (takesOutput && arg == "-o") {
      if (i + 1 == args.size()) {
        Usage(err, "-o needs a file");
        return false;
      }
      parsed.output = args[++i];
    } else if (known.count(arg) != 0) {
      parsed.flags.insert(arg);
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      Usage(err, "unknown option " + arg);
      return false;
    } else {
      parsed.folders.push_back(arg);
    }
  }
  return true;
}

// A whole number from 1 to `most`, in decimal digits only.
bool ReadCount(const std::string& text, int most, int& count) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const int value = std::stoi(text);
  if (value < 1 || value > most) return false;
  count = value;
  return true;
}

std::string FolderOrHere(const Arguments& parsed) {
  return parsed.folders.empty() ? "." : parsed.folders[0];
}

}  // namespace

int RunWorldTool(int argc, char** argv, std::string& out, std::string& err) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") {
      out += kUsage;
      return kExitClean;
    }
    if (arg == "--version") {
      out += "kingsgate-world " KINGSGATE_VERSION "\n";
      return kExitClean;
    }
  }
  if (args.empty()) return Usage(err, "no command given");
  const std::string command = args[0];
  args.erase(args.begin());
  Arguments parsed;
  if (command == "check") {
    if (!Parse(args, {"--strict"}, false, parsed, err)) return kExitUsage;
    if (parsed.folders.size() > 1) return Usage(err, "check takes at most one folder");
    return RunCheck({FolderOrHere(parsed)}, parsed.flags.count("--strict") != 0, out, err);
  }
  if (command == "build") {
    if (!Parse(args, {"--strict"}, false, parsed, err)) return kExitUsage;
    if (parsed.folders.size() != 2) {
      return Usage(err, "build takes a source folder and a world folder");
    }
    return RunBuild(parsed.folders[0], parsed.folders[1], parsed.flags.count("--strict") != 0, out,
                    err);
  }
  if (command == "try") {
    if (!Parse(args, {"--adventure", "--strict"}, false, parsed, err)) return kExitUsage;
    if (parsed.folders.size() != 1) return Usage(err, "try takes a source folder");
    return RunTry(parsed.folders[0], parsed.flags.count("--adventure") != 0,
                  parsed.flags.count("--strict") != 0, out, err);
  }
  if (command == "map") {
    if (!Parse(args, {"--reach", "--adventure"}, true, parsed, err)) return kExitUsage;
    if (parsed.folders.size() > 1) return Usage(err, "map takes at most one folder");
    MapOptions options;
    options.reach = parsed.flags.count("--reach") != 0;
    options.adventure = parsed.flags.count("--adventure") != 0;
    options.output = parsed.output;
    return RunMap(FolderOrHere(parsed), options, out, err);
  }
  if (command == "balance") {
    BalanceOptions options;
    for (auto arg = args.begin(); arg != args.end();) {
      if (arg->rfind("--battles=", 0) != 0) {
        ++arg;
        continue;
      }
      if (!ReadCount(arg->substr(10), kMostBalanceBattles, options.battles)) {
        return Usage(err,
                     "--battles takes a number from 1 to " + std::to_string(kMostBalanceBattles));
      }
      arg = args.erase(arg);
    }
    if (!Parse(args, {"--format=csv", "--format=table"}, false, parsed, err)) return kExitUsage;
    if (parsed.folders.size() > 1) return Usage(err, "balance takes at most one folder");
    options.csv = parsed.flags.count("--format=csv") != 0;
    return RunBalance(FolderOrHere(parsed), options, out, err);
  }
  if (command == "link") {
    std::string page = kDefaultLinkPage;
    for (auto arg = args.begin(); arg != args.end();) {
      if (arg->rfind("--page=", 0) != 0) {
        ++arg;
        continue;
      }
      page = arg->substr(7);
      if (page.empty()) return Usage(err, "--page takes the address of the game's page");
      arg = args.erase(arg);
    }
    if (!Parse(args, {"--adventure"}, false, parsed, err)) return kExitUsage;
    if (parsed.folders.size() > 1) return Usage(err, "link takes at most one folder");
    return RunLink(FolderOrHere(parsed), parsed.flags.count("--adventure") != 0, page, out, err);
  }
  if (command == "open") {
    if (!Parse(args, {}, false, parsed, err)) return kExitUsage;
    if (parsed.folders.size() != 2) return Usage(err, "open takes a link and a new folder");
    return RunOpen(parsed.folders[0], parsed.folders[1], out, err);
  }
  return Usage(err, "unknown command " + command);
}
