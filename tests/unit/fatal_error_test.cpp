// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The fatal data error: its four lines, the wait by the whole-second clock,
// the exit status, and what it leaves for the user's own screen.
#include "files/fatal_error.h"

#include <algorithm>
#include <string>

#include "support/test_support.h"

namespace {

using test::ScreenText;

// ファイ, the start of the first line.
const std::string kFirstLineStart =
    "\x83t\x83@\x83"
    "C";

class FatalErrorTest : public test::GameTest {
 protected:
  int Run(const char* path, const char* reason = "No such file or directory") {
    try {
      FatalDataError(path, reason);
    } catch (const GameExitRequest& exit) {
      return exit.status;
    }
    ADD_FAILURE() << "FatalDataError returned";
    return 0;
  }
};

TEST_F(FatalErrorTest, FourLinesAtTheCursorThenStatusMinusOne) {
  FetchConsoleHandle();
  MoveCursorTo(0, 2);
  EXPECT_EQ(Run("map_form/map1/5.txt"), kFatalExitStatus);
  EXPECT_EQ(ScreenText(0), std::string(60, ' '));
  EXPECT_EQ(ScreenText(2, 0, 6), kFirstLineStart);
  EXPECT_EQ(ScreenText(5, 0, 4), " 30 ");
  EXPECT_EQ(ScreenText(6), std::string(60, ' '));
  EXPECT_EQ(gTextAttribute, 0) << "no colour change";
}

// The clock counts whole seconds: the wait ends more than 29 and at most 30
// seconds after it began, wherever in its second it began.
TEST_F(FatalErrorTest, WaitsOutThirtySecondsOfTheWholeSecondClock) {
  for (int64_t start : {0, 1, 500, 999}) {
    SCOPED_TRACE(testing::Message() << "begun " << start << " ms into a second");
    console_.nowMs = start;
    console_.sleepCount = 0;
    Run("x");
    const int64_t waited = console_.nowMs - start;
    EXPECT_GT(waited, 29000);
    EXPECT_LE(waited, 30000);
    EXPECT_GT(console_.sleepCount, 100) << "it sleeps between looks rather than spinning";
  }
}

// The four lines stay for the user's screen; standard error gets the English
// line that says what is missing, where and why, and how to name a world.
TEST_F(FatalErrorTest, LeavesTheLinesForTheScreenAndTheCauseForStandardError) {
  const std::string folder = scratch_.string();
  const std::string hint =
      "kingsgate: start it in a folder that holds a world, or name one: kingsgate WORLD\n";
  struct Case {
    const char* name;
    const char* path;
    const char* reason;
    std::string note;
  } cases[] = {
      {"missing", "map_info/map1.txt", "No such file or directory",
       "kingsgate: cannot open map_info/map1.txt in " + folder + ": No such file or directory\n" +
           hint},
      {"refused", "map_form/map1/1.txt", "Permission denied",
       "kingsgate: cannot open map_form/map1/1.txt in " + folder + ": Permission denied\n" + hint},
      {"reason unknown", "map_form/map1/2.txt", "",
       "kingsgate: cannot open map_form/map1/2.txt in " + folder + "\n" + hint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console_.farewell[0] = console_.errorNote[0] = '\0';
    Run(c.path, c.reason);
    const std::string farewell = console_.farewell;
    EXPECT_EQ(farewell.find(kFirstLineStart), 0u);
    EXPECT_NE(farewell.find("\n 30 "), std::string::npos);
    EXPECT_EQ(std::count(farewell.begin(), farewell.end(), '\n'), 4) << "the four lines alone";
    EXPECT_EQ(console_.errorNote, c.note);
  }
}

}  // namespace
