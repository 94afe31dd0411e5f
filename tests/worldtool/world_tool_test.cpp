// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's command line: its commands, its options, and its usage
// errors in one line with status 2.
#include "worldtool/world_tool.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/xml_check.h"
#include "world/map_files.h"
#include "worldtool/tool_device.h"
#include "worldtool/world_check.h"

namespace {

namespace fs = std::filesystem;

// Calls the tool's entry point inside the test process and compares its status, output text and
// error text with what a command line should give. Run stands in for the shell: it turns a list of
// words into argc and argv and returns the three results together. The first test feeds it a table
// of refused command lines. The second is one long sequence in a scratch folder, where later
// commands read folders that earlier steps made, so its order matters. The last test goes round
// Run, because the code it exercises ends the process.
class WorldToolTest : public test::GameTest {
 protected:
  struct Result {
    int status;
    std::string out;
    std::string err;
  };

  // Takes its words by value because it puts the program's name in front of them; an empty list
  // therefore still gives argc 1, the "no command given" case.
  static Result Run(std::vector<std::string> args) {
    args.insert(args.begin(), "kingsgate-world");
    std::vector<char*> argv;
    // The pointers are taken only after the insert, which may move the strings, and args must stay
    // unchanged until RunWorldTool returns.
    for (std::string& arg : args) argv.push_back(arg.data());
    Result result = {0, "", ""};
    result.status =
        RunWorldTool(static_cast<int>(argv.size()), argv.data(), result.out, result.err);
    return result;
  }
};

TEST_F(WorldToolTest, BadUsageExitsWithTwoAndTheUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"--strict", "check"}, "unrecognized option '--strict'"},
      {{"check", "a", "b"}, "check takes at most one folder"},
      {{"check", "--reach"}, "unrecognized option '--reach'"},
      {{"check", "--strict=yes"}, "option '--strict' doesn't allow an argument"},
      {{"build", "src"}, "build takes a source folder and a world folder"},
      {{"build", "src", "world", "--adventure"}, "unrecognized option '--adventure'"},
      {{"try"}, "try takes a source folder"},
      {{"try", "src", "--reach"}, "unrecognized option '--reach'"},
      {{"map", "--strict"}, "unrecognized option '--strict'"},
      {{"balance", "a", "b"}, "balance takes at most one folder"},
      {{"balance", "--format=xml"}, "invalid argument 'xml' for '--format' (csv or table)"},
      {{"balance", "--format"}, "option '--format' requires an argument"},
      {{"balance", "--battles=0"},
       "invalid argument '0' for '--battles' (a number from 1 to 1000000)"},
      {{"balance", "--bat", "12x"},
       "invalid argument '12x' for '--battles' (a number from 1 to 1000000)"},
      {{"map", "-o"}, "option requires an argument -- 'o'"},
      {{"map", "-x"}, "invalid option -- 'x'"},
      {{"map", "--zoom"}, "unrecognized option '--zoom'"},
      {{"map", "a", "b"}, "map takes at most one folder"},
      {{"check", "--", "a", "--strict"}, "check takes at most one folder"},
      {{"link", "a", "b"}, "link takes at most one folder"},
      {{"link", "--page="}, "invalid argument '' for '--page' (the address of the game's page)"},
      {{"link", "--strict"}, "unrecognized option '--strict'"},
      {{"open", "#world=AAAA"}, "open takes a link and a new folder"},
      {{"open", "--adventure", "#world=AAAA", "dir"}, "unrecognized option '--adventure'"},
  };
  // Some rows pin down parsing as well as wording. "--bat" is accepted as short for "--battles",
  // so the message names the full option; after "--", "--strict" counts as a second folder, so
  // check objects to the number of folders.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const Result result = Run(c.args);
    // Nonfatal checks let the loop go on to the remaining rows, and the trace tells which row
    // failed.
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "kingsgate-world: " + std::string(c.problem) +
                              "\nTry 'kingsgate-world --help' for more information.\n");
  }
}

TEST_F(WorldToolTest, CommandsRunOnTheirFolders) {
  fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, kExitClean);
  // A search from the back limited to position 0 can match only at the start, so a result of 0
  // means "begins with".
  EXPECT_EQ(help.out.rfind("usage: kingsgate-world check [DIR] [--strict]\n", 0), 0u);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"-V"}, {"--vers"}, {"check", "-V"}}) {
    const Result version = Run(args);
    EXPECT_EQ(version.status, kExitClean) << args[0];
    EXPECT_TRUE(
        std::regex_search(version.out, std::regex("^kingsgate-world [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
  }

  const Result check = Run({"check", "world"});
  EXPECT_EQ(check.status, kExitClean);
  EXPECT_EQ(check.out, "world: 0 errors, 0 warnings\n");

  // With no folder the check reads the working directory, as the game does.
  fs::current_path("world");
  const Result here = Run({"check"});
  EXPECT_EQ(here.out, ".: 0 errors, 0 warnings\n");
  // The later steps name "world" relative to the scratch folder; from inside it they would look
  // for world/world.
  fs::current_path(scratch_);

  const Result strict = Run({"check", KINGSGATE_SHIPPED_WORLD_DIR, "--str"});
  EXPECT_EQ(strict.status, kExitClean) << strict.out;

  // "--" ends the options: a folder may then begin with a dash.
  fs::copy("world", "--strict", fs::copy_options::recursive);
  const Result dashed = Run({"check", "--", "--strict"});
  EXPECT_EQ(dashed.status, kExitClean) << dashed.err;
  EXPECT_EQ(dashed.out, "--strict: 0 errors, 0 warnings\n");

  // The folder stands between options here and "--adv" is an abbreviation, so this also checks
  // that order is free and unique prefixes are enough.
  const Result map = Run({"map", "--reach", "world", "--adv", "--output=world.svg"});
  EXPECT_EQ(map.status, kExitClean);
  EXPECT_TRUE(test::IsWellFormedXml(ReadFile("world.svg")));
  EXPECT_NE(ReadFile("world.svg").find("class=\"enemy\""), std::string::npos);

  const Result balance = Run({"balance", "--format", "csv", "world", "--battles=10"});
  EXPECT_EQ(balance.status, kExitClean);
  EXPECT_EQ(balance.out.rfind("table,difficulty,foe,level,strategy,", 0), 0u);
  // The leading newline ties the match to the start of a row. Read against the header, it is table
  // levels, difficulty normal, foe Pawn, level 1, strategy strongest.
  EXPECT_NE(balance.out.find("\nlevels,normal,Pawn,1,strongest,30,10,"), std::string::npos)
      << balance.out;
  EXPECT_NE(balance.out.find("\narrival,hard,Queen,"), std::string::npos) << balance.out;

  const Result build = Run({"build", KINGSGATE_SOURCE_DIR "/tools/world-source", "built"});
  EXPECT_EQ(build.status, kExitClean);
  EXPECT_TRUE(fs::exists("built/map_info/map1.txt"));

  const Result link = Run({"link", "--page=https://example.org/", "world"});
  EXPECT_EQ(link.status, kExitClean);
  EXPECT_EQ(link.out.rfind("https://example.org/#world=", 0), 0u) << link.out;
  // The last character cut off is the newline after the link. If link printed nothing, size() - 1
  // wraps to the largest value and substr still yields an empty string, so open reports the
  // failure instead of an exception.
  const Result open = Run({"open", link.out.substr(0, link.out.size() - 1), "opened"});
  EXPECT_EQ(open.status, kExitClean) << open.err;
  // A round trip: the map packed into the link must come back byte for byte.
  EXPECT_EQ(ReadFile("opened/map_info/map1.txt"), ReadFile("world/map_info/map1.txt"));
}

// A map file that goes missing after the tool's own checks reaches the game's
// data error; under the tool that must end the run with the reason, not wait
// on a clock that never moves.
TEST(ToolDeviceDeathTest, AVanishedMapFileEndsTheToolWithTheReason) {
  // The block runs in a child process, so neither the exit nor the installed device touches the
  // other tests. The child must exit by itself with kExitUsage; returning or dying from a signal
  // fails. The pattern is matched against its stderr, with ".*" standing for the working
  // directory, which differs between runs.
  EXPECT_EXIT(
      {
        ToolDevice device;
        InstallConsoleDevice(&device);
        LoadAreaFile("nowhere/", 1);
      },
      testing::ExitedWithCode(kExitUsage),
      "cannot open nowhere/1.txt in .*: No such file or directory");
}

}  // namespace
