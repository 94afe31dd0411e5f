// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The shared command-line parser on a table of its own, with the cases the
// programs' tables cannot show: names that share a beginning, an exact name
// that is the beginning of another, short options that take an argument, and
// the subcommand mode that stops at the first operand.
#include "frame/option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values for the first field of each table entry, telling the options apart.
enum { kList, kListAll, kLevel, kOutput, kQuiet };

// Each entry gives the id, the long name, the short letter or 0 for none, the argument's name or
// nullptr for a flag, and the help text, where a newline starts a further help line. The names
// overlap on purpose: "list" begins "list-all", and "--l" fits three of them.
constexpr OptionSpec kTable[] = {
    {kList, "list", 'l', nullptr, "list"},
    {kListAll, "list-all", 0, nullptr, "list all"},
    {kLevel, "level", 0, "N", "the level"},
    {kOutput, "output", 'o', "FILE", "the file"},
    {kQuiet, "quiet", 'q', nullptr, "say less\nmuch less"},
};

// What a line held, written out: "list", "output=F", "[w]" for an operand.
std::string Found(const ParsedLine& parsed) {
  // Options are written before operands, so the text shows the order within each group but not how
  // the two were mixed on the line.
  std::string text;
  for (const FoundOption& found : parsed.options) {
    // A null argument means none was given, while an empty one still prints its "=", which keeps
    // "--level=" apart from a bare option.
    text += std::string(found.option->longName) +
            (found.argument ? std::string("=") + found.argument : "") + " ";
  }
  for (const char* operand : parsed.operands) text += std::string("[") + operand + "] ";
  return text;
}

// An exact name wins over longer ones it begins, and an abbreviation must fit a single name. An
// option that takes a value accepts the next word even if it starts with a dash, as in "--level
// -3". In "-qoout.svg" the flag q is followed by o, which takes the rest, "out.svg", as its value.
// After the first "--" further words are operands, a second "--" included.
TEST(OptionParserTest, ReadsWordsAsGetoptLongWould) {
  struct Case {
    const char* name;
    std::vector<const char*> words;
    // With true, the first operand and the words behind it are kept as operands unread, so the
    // unknown "--lists" after "check" raises no error.
    bool stopAtOperand;
    std::string found;  // empty with an error
    std::string error;
  } cases[] = {
      {"an exact name that begins another", {"--list"}, false, "list ", ""},
      {"an abbreviation of one", {"--list-a"}, false, "list-all ", ""},
      {"an abbreviation of two",
       {"--li"},
       false,
       "",
       "option '--li' is ambiguous; possibilities: '--list' '--list-all'"},
      {"an abbreviation of three with a value",
       {"--l=3"},
       false,
       "",
       "option '--l=3' is ambiguous; possibilities: '--list' '--list-all' '--level'"},
      {"a value after =", {"--lev=3"}, false, "level=3 ", ""},
      {"an empty value after =", {"--level="}, false, "level= ", ""},
      {"a value as the next word", {"--level", "-3"}, false, "level=-3 ", ""},
      {"a value missing", {"--level"}, false, "", "option '--level' requires an argument"},
      {"a flag given a value",
       {"--qu=yes"},
       false,
       "",
       "option '--quiet' doesn't allow an argument"},
      {"short flags together", {"-lq"}, false, "list quiet ", ""},
      {"a short option's value attached", {"-qoout.svg"}, false, "quiet output=out.svg ", ""},
      {"a short option's value as the next word", {"-o", "-"}, false, "output=- ", ""},
      {"a short option's value missing", {"-qo"}, false, "", "option requires an argument -- 'o'"},
      {"an unknown short option", {"-lx"}, false, "", "invalid option -- 'x'"},
      {"an unknown long option", {"--lists"}, false, "", "unrecognized option '--lists'"},
      {"a lone -- with nothing after", {"--"}, false, "", ""},
      {"options among operands", {"a", "-q", "b"}, false, "quiet [a] [b] ", ""},
      {"operands after --", {"-q", "--", "-l", "--", "--x"}, false, "quiet [-l] [--] [--x] ", ""},
      {"a lone dash", {"-"}, false, "[-] ", ""},
      {"stopping at the first operand",
       {"-q", "check", "--lists", "-x"},
       true,
       "quiet [check] [--lists] [-x] ",
       ""},
      {"stopping still reads options first",
       {"--bogus", "check"},
       true,
       "",
       "unrecognized option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedLine parsed;
    std::string error;
    const bool read = ParseOptions(c.words, kTable, parsed, error, c.stopAtOperand);
    EXPECT_EQ(read, c.error.empty());
    EXPECT_EQ(error, c.error);
    // What a failed parse leaves in parsed is not compared, so the cases with an error give an
    // empty found.
    if (read) {
      EXPECT_EQ(Found(parsed), c.found);
    }
  }
}

// Help texts start at column 18: "  -l, --list" is 12 characters and gets 6 blanks. "  -o,
// --output=FILE" is 19, already past that column, so one blank follows and its text starts later.
// A second help line is indented by the full 18.
TEST(OptionParserTest, HelpAlignsTheOptionsAndTheirLines) {
  EXPECT_EQ(OptionsHelp(kTable, 18),
            "  -l, --list      list\n"
            "      --list-all  list all\n"
            "      --level=N   the level\n"
            "  -o, --output=FILE the file\n"
            "  -q, --quiet     say less\n"
            "                  much less\n");
}

}  // namespace
