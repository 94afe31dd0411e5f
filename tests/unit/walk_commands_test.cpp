// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The walk's key decoder: a code, after a prefix or none, to its command.
#include "adventure/walk_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "console/key_codes.h"

namespace {

// Feeds a table of key codes to DecodeWalkKey, each with the prefix that came before it or none,
// and checks the kind and direction of the command returned. The table matters most where one code
// has two meanings: arrow keys share their codes with capital letters, so the prefix decides.
struct WalkKeyCase {
  // This also becomes the end of the test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  int prefix;
  int code;
  WalkCommandKind kind;
  int key;  // the direction code of a Move, else 0
};

using enum WalkCommandKind;

// Direction codes move with or without a prefix, but letter commands count only without one. Page
// Down has the code of capital Q, so after a prefix it must do nothing instead of quitting. A
// prefix code that follows a prefix does nothing either.
const WalkKeyCase kWalkKeyCases[] = {
    {"ExtendedPrefix", kNoPrefix, kKeyPrefixExtended, Prefix, 0},
    {"FunctionPrefix", kNoPrefix, kKeyPrefixFunction, Prefix, 0},
    {"UpArrow", kKeyPrefixExtended, kKeyUp, Move, kKeyUp},
    {"DownArrow", kKeyPrefixExtended, kKeyDown, Move, kKeyDown},
    {"LeftArrow", kKeyPrefixExtended, kKeyLeft, Move, kKeyLeft},
    {"RightArrow", kKeyPrefixExtended, kKeyRight, Move, kKeyRight},
    {"KeypadUpWithNumLockOff", kKeyPrefixFunction, kKeyUp, Move, kKeyUp},
    {"CapitalHSharesUp", kNoPrefix, 'H', Move, kKeyUp},
    {"CapitalKSharesLeft", kNoPrefix, 'K', Move, kKeyLeft},
    {"CapitalMSharesRight", kNoPrefix, 'M', Move, kKeyRight},
    {"CapitalPSharesDown", kNoPrefix, 'P', Move, kKeyDown},
    {"SmallQ", kNoPrefix, 'q', Quit, 0},
    {"CapitalQ", kNoPrefix, 'Q', Quit, 0},
    {"Escape", kNoPrefix, kKeyEscape, Quit, 0},
    {"Space", kNoPrefix, ' ', Pause, 0},
    {"SmallP", kNoPrefix, 'p', Pause, 0},
    {"QuestionMark", kNoPrefix, '?', Help, 0},
    {"SmallL", kNoPrefix, 'l', Look, 0},
    {"CapitalL", kNoPrefix, 'L', Look, 0},
    {"LAfterAPrefix", kKeyPrefixFunction, 'L', Nothing, 0},
    {"F1", kKeyPrefixFunction, kKeyF1, Help, 0},
    {"F1sCodeAfterTheCursorBlocksPrefix", kKeyPrefixExtended, kKeyF1, Nothing, 0},
    {"PageDownSharesCapitalQ", kKeyPrefixExtended, kKeyPageDown, Nothing, 0},
    {"SpaceAfterAPrefix", kKeyPrefixFunction, ' ', Nothing, 0},
    {"APrefixAfterAPrefix", kKeyPrefixExtended, kKeyPrefixExtended, Nothing, 0},
    {"HomeAfterAPrefix", kKeyPrefixExtended, kKeyHome, Nothing, 0},
    {"Enter", kNoPrefix, kKeyEnter, Nothing, 0},
    {"AnyLetter", kNoPrefix, 'x', Nothing, 0},
    {"SmallMShowsTheMessages", kNoPrefix, 'm', Log, 0},
    {"MAfterAPrefix", kKeyPrefixFunction, 'm', Nothing, 0},
    {"AFullStopWaits", kNoPrefix, '.', Wait, 0},
};

class WalkKeyTest : public ::testing::TestWithParam<WalkKeyCase> {};

TEST_P(WalkKeyTest, DecodesToItsCommand) {
  const WalkKeyCase& c = GetParam();
  // The prefix is passed in as an argument, so each case stands alone and their order does not
  // matter.
  const WalkCommand command = DecodeWalkKey(c.prefix, c.code);
  EXPECT_EQ(command.kind, c.kind);
  EXPECT_EQ(command.key, c.key);
}

// The last argument names each case after its row instead of its index, as in
// Keys/WalkKeyTest.DecodesToItsCommand/UpArrow.
INSTANTIATE_TEST_SUITE_P(Keys, WalkKeyTest, ::testing::ValuesIn(kWalkKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
