// Reading the world tool's command line and running its command.
#include "worldtool/world_tool.h"

#include <vector>

#include "worldtool/world_build.h"
#include "worldtool/world_check.h"
#include "worldtool/world_map.h"

namespace {

constexpr char kUsage[] =
    "usage: kingsgate-world check [DIR]\n"
    "       kingsgate-world build SRC DIR\n"
    "       kingsgate-world map [DIR] [--reach] [-o FILE]\n"
    "\n"
    "  check  reads the world in DIR (default: the working directory) as the game\n"
    "         does and reports every problem as path:line:column; exits 1 when\n"
    "         there is an error\n"
    "  build  converts the UTF-8 world sources in SRC into the game's Shift_JIS\n"
    "         files in DIR, then checks DIR\n"
    "  map    draws the whole world as an SVG picture into FILE (default: standard\n"
    "         output); --reach shades where the hero can go before and after the\n"
    "         gate opens\n"
    "\n"
    "  -h, --help     show this help\n"
    "      --version  show the version\n";

// One line on what is wrong and where help is, as the game's own command
// line answers.
int Usage(std::string& err, const std::string& problem) {
  err += "kingsgate-world: " + problem + "\nTry 'kingsgate-world --help' for more information.\n";
  return kExitUsage;
}

int RunMapCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::string folder;
  std::string output;
  bool reach = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--reach") {
      reach = true;
    } else if (arg == "-o") {
      if (i + 1 == args.size()) return Usage(err, "-o needs a file");
      output = args[++i];
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Usage(err, "unknown option " + arg);
    } else if (folder.empty()) {
      folder = arg;
    } else {
      return Usage(err, "map takes at most one folder");
    }
  }
  return RunMap(folder.empty() ? "." : folder, reach, output, out, err);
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
  if (command == "check") {
    if (args.size() > 1) return Usage(err, "check takes at most one folder");
    if (!args.empty() && !args[0].empty() && args[0][0] == '-') {
      return Usage(err, "unknown option " + args[0]);
    }
    return RunCheck(args.empty() ? "." : args[0], out, err);
  }
  if (command == "build") {
    if (args.size() != 2) return Usage(err, "build takes a source folder and a world folder");
    return RunBuild(args[0], args[1], out, err);
  }
  if (command == "map") return RunMapCommand(args, out, err);
  return Usage(err, "unknown command " + command);
}
