// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The command line: options in the manner of getopt_long, the WORLD operand,
// the one-line errors, and a help that lists every option.
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "frame/program_version.h"

namespace {

// Checks how the command line is read, in two stages, and the texts the program can print.
// ParseCommandLine turns argv into a CommandLine or a one-line error; it already refuses bad
// --lang, --seed and --chase arguments, but keeps the accepted ones as text. ReadSeed and
// ReadChase turn the seed and chase text into values. HelpText and VersionText are checked for
// wording and layout.
TEST(CommandLineTest, ReadsOptionsAndTheWorldAsGetoptLongWould) {
  struct Case {
    const char* name;
    std::vector<const char*> args;
    bool help, version;
    const char* world;  // null: none
    std::string error;  // empty: the line is read
    // The members from here on have defaults, so a row may stop after error and still expect no
    // adventure, no language, no reset, no seed and no chase.
    bool adventure = false;
    const char* lang = nullptr;
    bool resetWorld = false;
    const char* seed = nullptr;
    const char* chase = nullptr;
  } cases[] = {
      {"nothing", {}, false, false, nullptr, ""},
      {"a world", {"w"}, false, false, "w", ""},
      {"help", {"--help"}, true, false, nullptr, ""},
      {"help, short", {"-h"}, true, false, nullptr, ""},
      {"version, short", {"-V"}, false, true, nullptr, ""},
      {"the adventure, abbreviated, with a world", {"--adv", "w"}, false, false, "w", "", true},
      {"an abbreviation", {"--vers"}, false, true, nullptr, ""},
      {"short options together", {"-Vh"}, true, true, nullptr, ""},
      {"an option after the world", {"w", "--help"}, true, false, "w", ""},
      {"options end at --", {"--", "--help"}, false, false, "--help", ""},
      {"-- after the world", {"w", "--", "-V"}, false, false, nullptr, "extra operand '-V'"},

      {"a lone dash is a world", {"-"}, false, false, "-", ""},
      {"unknown long option", {"--foo"}, false, false, nullptr, "unrecognized option '--foo'"},
      {"an empty long name", {"--=x"}, false, false, nullptr, "unrecognized option '--=x'"},
      {"unknown short option", {"-hx"}, false, false, nullptr, "invalid option -- 'x'"},
      {"a value for a flag",
       {"--help=yes"},
       false,
       false,
       nullptr,
       "option '--help' doesn't allow an argument"},
      {"the copy made anew, abbreviated",
       {"--res", "w"},
       false,
       false,
       "w",
       "",
       false,
       nullptr,
       true},
      {"two worlds", {"a", "b"}, false, false, nullptr, "extra operand 'b'"},
      {"a language after =", {"--lang=ja"}, false, false, nullptr, "", false, "ja"},
      {"a language as the next word", {"--lang", "en", "w"}, false, false, "w", "", false, "en"},
      {"a language, abbreviated",
       {"--la=ja", "--adventure"},
       false,
       false,
       nullptr,
       "",
       true,
       "ja"},
      {"a language no table speaks",
       {"--lang=fr"},
       false,
       false,
       nullptr,
       "invalid argument 'fr' for '--lang' (en or ja)"},
      {"a language missing",
       {"--lang"},
       false,
       false,
       nullptr,
       "option '--lang' requires an argument"},
      {"a seed and a chase",
       {"--seed=0", "--chase", "turns"},
       false,
       false,
       nullptr,
       "",
       false,
       nullptr,
       false,
       "0",
       "turns"},
      {"the largest seed",
       {"--seed", "4294967295"},
       false,
       false,
       nullptr,
       "",
       false,
       nullptr,
       false,
       "4294967295"},
      {"a seed past 32 bits",
       {"--seed=4294967296"},
       false,
       false,
       nullptr,
       "invalid argument '4294967296' for '--seed' (a number 0 to 4294967295)"},
      {"a seed with a sign",
       {"--seed=-1"},
       false,
       false,
       nullptr,
       "invalid argument '-1' for '--seed' (a number 0 to 4294967295)"},
      {"an empty seed",
       {"--seed="},
       false,
       false,
       nullptr,
       "invalid argument '' for '--seed' (a number 0 to 4294967295)"},
      {"no such chase",
       {"--chase=run"},
       false,
       false,
       nullptr,
       "invalid argument 'run' for '--chase' (time or turns)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsing starts after argv[0], the program's name, so the rows list only what follows it.
    std::vector<const char*> argv = {"kingsgate"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Made new for each row, so nothing set by one row can satisfy the next.
    CommandLine line;
    const bool read = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line);
    // The return value and the error text must agree: true goes with an empty error, false with
    // the exact message in the row.
    EXPECT_EQ(read, c.error.empty());
    EXPECT_EQ(line.error, c.error);
    // After a refusal the other members are not compared. The flags in a refused row therefore say
    // nothing about what was set before the error was met, as with -h in "-hx".
    if (!read) continue;
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.adventure, c.adventure);
    // EXPECT_STREQ accepts null and treats it as equal only to null, so a world that was not given
    // is told apart from an empty one.
    EXPECT_STREQ(line.world, c.world);
    EXPECT_STREQ(line.lang, c.lang);
    EXPECT_EQ(line.resetWorld, c.resetWorld);
    // Still the text as typed: "0" must arrive as a string, which keeps a seed of 0 distinct from
    // no seed, a null pointer.
    EXPECT_STREQ(line.seed, c.seed);
    EXPECT_STREQ(line.chase, c.chase);
  }
}

// What the adventure makes of --seed's and --chase's arguments.
TEST(CommandLineTest, SeedsAndChasesAsTheAdventureTakesThem) {
  // Starts at neither expected value, so reading "0" has to write the variable for the next check
  // to hold.
  uint32_t seed = 7;
  EXPECT_TRUE(ReadSeed("0", seed));
  EXPECT_EQ(seed, 0u);
  EXPECT_TRUE(ReadSeed("4294967295", seed));
  EXPECT_EQ(seed, 4294967295u);
  EXPECT_FALSE(ReadSeed("12a", seed));
  // Twenty nines do not fit in 64 bits either, so a reader that gathers digits in a wider type
  // must still notice the overflow.
  EXPECT_FALSE(ReadSeed("99999999999999999999", seed));
  // Starts as Time and is read to Turns and back, so each successful read has to change it.
  ChaseMode chase = ChaseMode::Time;
  EXPECT_TRUE(ReadChase("turns", chase));
  EXPECT_EQ(chase, ChaseMode::Turns);
  EXPECT_TRUE(ReadChase("time", chase));
  EXPECT_EQ(chase, ChaseMode::Time);
  // The words are matched with their case: "turns" is accepted and "Turns" is not.
  EXPECT_FALSE(ReadChase("Turns", chase));
}

TEST(CommandLineTest, HelpNamesEveryOptionTheKeysAndTheWorldFolder) {
  const std::string help = HelpText();
  // Searching backwards from position 0 can match only at the very start, so this is a test that
  // the help begins with the usage line.
  EXPECT_EQ(help.rfind("Usage: kingsgate [OPTION]... [WORLD]\n", 0), 0u);
  // The leading spaces and the space after each option are part of the match. They hold the column
  // layout, in which options without a short form are indented to line up with the long names of
  // the others.
  for (const char* part : {"      --adventure ", "      --lang=LANG ", "      --seed=N ",
                           "      --chase=MODE ", "      --reset-world ", "  -h, --help ",
                           "  -V, --version ", "Ctrl-L", "arrow keys", "map_form/"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

// The GNU form: name and version, the copyright line, the licence line.
TEST(CommandLineTest, VersionNamesTheProgramTheAuthorsAndTheLicence) {
  // The program's name is passed in, and the text must open with the name given here.
  const std::string text = VersionText("kingsgate-world");
  // regex_match must cover the whole text, and a dot does not match a newline, so exactly these
  // five lines are allowed, each ending in one. The version is three numbers joined by dots; the
  // year may be any from 2000 to 2099.
  EXPECT_TRUE(std::regex_match(text, std::regex("kingsgate-world [0-9]+\\.[0-9]+\\.[0-9]+\n"
                                                "Copyright \\(C\\) 20[0-9][0-9] The Kingsgate "
                                                "authors\n"
                                                "License MIT: .*\n"
                                                "This is free software: .*\n"
                                                "There is NO WARRANTY, .*\n")))
      << text;
}

}  // namespace
