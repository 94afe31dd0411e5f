// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The shared command-line parser. It is our own rather than getopt_long:
// glibc, mingw-w64 and Emscripten's musl each have a getopt_long, but each
// words its errors differently and keeps its place in globals, and a parser
// that is a plain function of its words reads the same on every platform and
// is tested as one.
#include "frame/option_parser.h"

#include <cstring>

namespace {

// A long option as typed after "--" (with any "=value") against the table:
// an exact name, else the one name it abbreviates. One that takes an
// argument without "=" takes the next word, moving `next` past it.
bool ReadLongOption(const char* text, std::span<const char* const> words, size_t& next,
                    std::span<const OptionSpec> table, ParsedLine& parsed, std::string& error) {
  const char* equals = std::strchr(text, '=');
  const size_t length = equals ? static_cast<size_t>(equals - text) : std::strlen(text);
  const OptionSpec* found = nullptr;
  int matches = 0;
  std::string possibilities;
  for (const OptionSpec& option : table) {
    if (length == 0 || std::strncmp(option.longName, text, length) != 0) continue;
    if (std::strlen(option.longName) == length) {
      found = &option;
      matches = 1;
      break;
    }
    found = &option;
    ++matches;
    possibilities += std::string(" '--") + option.longName + "'";
  }
  if (found == nullptr) {
    error = "unrecognized option '--" + std::string(text) + "'";
    return false;
  }
  if (matches > 1) {
    error = "option '--" + std::string(text) + "' is ambiguous; possibilities:" + possibilities;
    return false;
  }
  if (found->argument == nullptr) {
    if (equals != nullptr) {
      error = std::string("option '--") + found->longName + "' doesn't allow an argument";
      return false;
    }
    parsed.options.push_back({found, nullptr});
    return true;
  }
  if (equals != nullptr) {
    parsed.options.push_back({found, equals + 1});
    return true;
  }
  if (next >= words.size()) {
    error = std::string("option '--") + found->longName + "' requires an argument";
    return false;
  }
  parsed.options.push_back({found, words[next++]});
  return true;
}

// One or more short options after a single "-"; one that takes an argument
// takes the rest of the word, or the next word when none is left.
bool ReadShortOptions(const char* letters, std::span<const char* const> words, size_t& next,
                      std::span<const OptionSpec> table, ParsedLine& parsed, std::string& error) {
  for (const char* c = letters; *c != '\0'; ++c) {
    const OptionSpec* found = nullptr;
    for (const OptionSpec& option : table) {
      if (option.shortName != 0 && option.shortName == *c) found = &option;
    }
    if (found == nullptr) {
      error = std::string("invalid option -- '") + *c + "'";
      return false;
    }
    if (found->argument == nullptr) {
      parsed.options.push_back({found, nullptr});
      continue;
    }
    if (c[1] != '\0') {
      parsed.options.push_back({found, c + 1});
    } else if (next < words.size()) {
      parsed.options.push_back({found, words[next++]});
    } else {
      error = std::string("option requires an argument -- '") + *c + "'";
      return false;
    }
    return true;
  }
  return true;
}

}  // namespace

bool ParseOptions(std::span<const char* const> words, std::span<const OptionSpec> table,
                  ParsedLine& parsed, std::string& error, bool stopAtOperand) {
  bool operandsOnly = false;
  for (size_t next = 0; next < words.size();) {
    const char* word = words[next++];
    bool read = true;
    if (operandsOnly || word[0] != '-' || word[1] == '\0') {
      parsed.operands.push_back(word);  // a lone "-" is an operand too
      if (stopAtOperand) operandsOnly = true;
    } else if (std::strcmp(word, "--") == 0) {
      operandsOnly = true;
    } else if (word[1] == '-') {
      read = ReadLongOption(word + 2, words, next, table, parsed, error);
    } else {
      read = ReadShortOptions(word + 1, words, next, table, parsed, error);
    }
    if (!read) return false;
  }
  return true;
}

std::string OptionsHelp(std::span<const OptionSpec> table, size_t column) {
  std::string text;
  for (const OptionSpec& option : table) {
    std::string names = option.shortName ? std::string("  -") + option.shortName + ", " : "      ";
    names += std::string("--") + option.longName;
    if (option.argument != nullptr) names += std::string("=") + option.argument;
    names.resize(names.size() < column ? column : names.size() + 1, ' ');
    text += names;
    for (const char* c = option.help; *c != '\0'; ++c) {
      text += *c;
      if (*c == '\n') text += std::string(column, ' ');
    }
    text += "\n";
  }
  return text;
}

std::string InvalidArgument(const FoundOption& found, const char* valid) {
  return "invalid argument '" + std::string(found.argument) + "' for '--" + found.option->longName +
         "' (" + valid + ")";
}
