// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The best runs of a world: which records an ended run sets, their file's
// text both ways, and a file that is not theirs taken as none.
#include "adventure/best_runs.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

// Builds ended runs by hand and feeds them to RecordEndedRun, whose BestRuns holds two records per
// difficulty: the fastest run and the one with the fewest defeats. Such records then go through
// WriteBestRunsText and ReadBestRunsText in memory, and through SaveBestRuns and LoadBestRuns on
// disk. kWorld ties the text to one world: the writer puts it on the second line, and the reader
// refuses a text that names another.
constexpr char kWorld[] = "/games/kingsgate";

// The level is fixed at 14, the last number on the record lines expected below. The ranking cases
// give each run its own seed, so the seed found in a record tells which run holds it.
RunRecord Ended(Difficulty difficulty, uint32_t seconds, uint16_t defeats, uint32_t seed) {
  RunRecord run{};
  run.kingFallen = true;
  run.hero.level = 14;
  run.settings.difficulty = difficulty;
  run.settings.seed = seed;
  run.tally.seconds = seconds;
  run.tally.defeats = defeats;
  return run;
}

// Each row an ended run put among the records the rows before it left.
TEST(BestRunsTest, AnEndedRunSetsTheRecordsItBeats) {
  const struct {
    const char* name;
    RunRecord run;
    bool fastest;
    bool fewest;
  } cases[] = {
      {"the first of its difficulty", Ended(Difficulty::Normal, 900, 2, 1), true, true},
      {"faster, more defeats", Ended(Difficulty::Normal, 800, 3, 2), true, false},
      {"slower, fewer defeats", Ended(Difficulty::Normal, 1000, 1, 3), false, true},
      {"as fast, fewer defeats: the tie broken", Ended(Difficulty::Normal, 800, 2, 4), true, false},
      {"as few defeats, faster: the tie broken", Ended(Difficulty::Normal, 950, 1, 5), false, true},
      {"alike in both", Ended(Difficulty::Normal, 950, 1, 6), false, false},
      {"another difficulty's first", Ended(Difficulty::Hard, 5000, 9, 7), true, true},
  };
  // One BestRuns is carried through the rows, so their order matters. The fourth row ties the
  // second at 800 seconds and takes the fastest record with 2 defeats against 3; the fifth ties
  // the third at 1 defeat and takes the other with 950 seconds against 1000.
  BestRuns best{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NewBests set = RecordEndedRun(best, c.run);
    EXPECT_EQ(set.fastest, c.fastest);
    EXPECT_EQ(set.fewestDefeats, c.fewest);
  }
  const int normal = static_cast<int>(Difficulty::Normal);
  EXPECT_EQ(best.fastest[normal].seed, 4u);
  // The run with seed 6 equals this holder in both numbers, and a full tie must leave the earlier
  // run in place.
  EXPECT_EQ(best.fewestDefeats[normal].seed, 5u);
  EXPECT_EQ(best.fewestDefeats[normal].seconds, 950u);
  EXPECT_FALSE(best.fastest[static_cast<int>(Difficulty::Easy)].known);
}

TEST(BestRunsTest, TheRecordsReadBackWhole) {
  BestRuns best{};
  // The largest 32-bit seconds and seed and the largest 16-bit defeats must come through
  // undamaged, as must the zeros of the Hard run.
  RecordEndedRun(best, Ended(Difficulty::Easy, 4294967295u, 65535, 4294967295u));
  RecordEndedRun(best, Ended(Difficulty::Hard, 61, 0, 0));
  char text[1024];
  const size_t length = WriteBestRunsText(best, kWorld, text, sizeof text);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::string(text, length),
            "kingsgate-adventure-best 1\nworld /games/kingsgate\n"
            "fastest easy 4294967295 65535 4294967295 14\nfastest hard 61 0 0 14\n"
            "fewest-defeats easy 4294967295 65535 4294967295 14\nfewest-defeats hard 61 0 0 14\n");
  BestRuns read{};
  ASSERT_TRUE(ReadBestRunsText(text, length, kWorld, read));
  // No Normal run was recorded and the text has no line for it, so known must read back false
  // there.
  for (int d = 0; d < kDifficultyCount; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(read.fastest[d].known, best.fastest[d].known);
    EXPECT_EQ(read.fastest[d].seconds, best.fastest[d].seconds);
    EXPECT_EQ(read.fewestDefeats[d].defeats, best.fewestDefeats[d].defeats);
    EXPECT_EQ(read.fewestDefeats[d].seed, best.fewestDefeats[d].seed);
  }
}

// A file the game did not write for this world gives no record at all.
TEST(BestRunsTest, AFileNotTheirsIsNoRecord) {
  // Already holds one valid record, so the rows that append a bad line to it fail only after a
  // good record has been met.
  const std::string good =
      "kingsgate-adventure-best 1\r\nworld /games/kingsgate\r\nfastest normal 60 0 1 3\r\n";
  const struct {
    const char* name;
    std::string text;
    bool read;
  } cases[] = {
      {"good, with CR LF", good, true},
      {"another world", "kingsgate-adventure-best 1\nworld /games/other\nfastest normal 60 0 1 3\n",
       false},
      {"no world", "kingsgate-adventure-best 1\nfastest normal 60 0 1 3\n", false},
      {"a newer format", "kingsgate-adventure-best 2\nworld /games/kingsgate\n", false},
      {"no such difficulty", good + "fastest medium 60 0 1 3\n", false},
      {"a record twice", good + "fastest normal 50 0 1 3\n", false},
      {"a level past 99", good + "fewest-defeats normal 60 0 1 100\n", false},
      {"a number cut short", good + "fewest-defeats normal 60 0 1\n", false},
      {"something else", good + "slowest normal 60 0 1 3\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BestRuns best{};
    EXPECT_EQ(ReadBestRunsText(c.text.data(), c.text.size(), kWorld, best), c.read);
    // A refused text must not leave the good line before the bad one behind: known may be true
    // only when the whole text was accepted.
    EXPECT_EQ(best.fastest[static_cast<int>(Difficulty::Normal)].known, c.read);
  }
}

class BestRunsFileTest : public test::GameTest {};

TEST_F(BestRunsFileTest, KeptBesideTheSave) {
  SavePlace place;
  FindSavePlace(place);
  ASSERT_TRUE(place.known);
  EXPECT_EQ(std::string(place.best),
            std::string(place.file).substr(0, std::string(place.file).size() - 5) + ".best");
  // Has to run before the save below, while no records file exists yet. Index 1 is Normal, the
  // difficulty saved next.
  EXPECT_FALSE(LoadBestRuns(place).fastest[1].known) << "no file, no records";
  BestRuns best{};
  RecordEndedRun(best, Ended(Difficulty::Normal, 300, 0, 42));
  char reason[kFileErrorSize] = "";
  ASSERT_TRUE(SaveBestRuns(place, best, reason)) << reason;
  EXPECT_EQ(LoadBestRuns(place).fastest[1].seed, 42u);
}

}  // namespace
