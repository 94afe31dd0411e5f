// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The game's command line, read by the parser both programs share
// (frame/option_parser.h) in the manner of getopt_long.
#pragma once

#include <cstdint>
#include <string>

#include "adventure/adventure_state.h"

// What the command line asks for. A flag option sets one of the bools, an
// option with an argument one of the texts.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool adventure = false;
  bool resetWorld = false;
  const char* lang = nullptr;   // --lang's argument, or null
  const char* seed = nullptr;   // --seed's argument, or null: a number 0-4294967295
  const char* chase = nullptr;  // --chase's argument, or null: time or turns
  const char* world = nullptr;  // the WORLD operand, or null
  std::string error;            // why the line cannot be read, when it cannot
};

// Exit status for a command line that cannot be read.
constexpr int kUsageErrorStatus = 2;
constexpr char kUsageHint[] = "Try 'kingsgate --help' for more information.\n";

// Reads argv[1] to argv[argc - 1]. False, with one line (no program name, no
// line break) in `error`, when they cannot be read. An option's argument
// follows it after '=' or as the next word; --lang's must name a language
// of the adventure's texts, --seed's be a number of 0 to 4294967295 and
// --chase's be time or turns.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line);

// --seed's and --chase's arguments as the adventure takes them; false for
// one that is no such argument.
bool ReadSeed(const char* text, uint32_t& seed);
bool ReadChase(const char* text, ChaseMode& chase);

// What --help prints: the usage, the options, the keys and where the world
// is read from.
std::string HelpText();
