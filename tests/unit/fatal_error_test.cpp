// The fatal data error: its four lines, the wait by the whole-second clock,
// the exit status, and what it leaves for the user's own screen.
#include "files/fatal_error.h"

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
  int Run(const char* path) {
    try {
      FatalDataError(path);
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

TEST_F(FatalErrorTest, LeavesTheLinesAndThePathForTheUsersScreen) {
  Run("map_info/map1.txt");
  const std::string farewell = console_.farewell;
  EXPECT_EQ(farewell.find(kFirstLineStart), 0u);
  EXPECT_NE(farewell.find("\n 30 "), std::string::npos);
  EXPECT_NE(farewell.find("map_info/map1.txt\n"), std::string::npos);
}

}  // namespace
