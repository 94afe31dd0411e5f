// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The command-line parser both programs share: GNU getopt_long's conventions
// (long options with unique abbreviations, clustered short options, "--"
// before operands, options among the operands) and glibc's wording for a line
// it cannot read, the same on every platform the game is built for.
#pragma once

#include <span>
#include <string>
#include <vector>

// One option a command line may hold: a row of a program's table.
struct OptionSpec {
  int id;                // what the program tells its options apart by
  const char* longName;  // as typed after "--"
  char shortName;        // as typed after "-"; 0 when it has none
  const char* argument;  // the argument's name in the help; null for a flag
  const char* help;      // its lines in the help, "\n" between them
};

// One option as it was found, in the order typed.
struct FoundOption {
  const OptionSpec* option;
  const char* argument;  // the option's argument; null for a flag
};

// What a command line holds besides the program's name.
struct ParsedLine {
  std::vector<FoundOption> options;
  std::vector<const char*> operands;
};

// Reads `words` against `table`. An option's argument follows it after '='
// (long) or attached (short), or as the next word. Options may come after
// operands, unless `stopAtOperand`: then the first operand and every word
// after it are operands (a program's subcommand and its own line). False with
// one line in `error` (glibc's, without the program's name or a line break)
// at the first word that cannot be read.
bool ParseOptions(std::span<const char* const> words, std::span<const OptionSpec> table,
                  ParsedLine& parsed, std::string& error, bool stopAtOperand = false);

// The option lines of a --help: each option's names from two columns in,
// its help from `column` on.
std::string OptionsHelp(std::span<const OptionSpec> table, size_t column);

// The line for an option's argument the program does not take, as GNU tools
// word it: invalid argument 'fr' for '--lang' (en or ja).
std::string InvalidArgument(const FoundOption& found, const char* valid);
