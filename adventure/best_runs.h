// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The best runs of a world, kept beside its save in the user's state folder
// (never in the world's folder): for each difficulty the fastest ending and
// the ending with the fewest defeats. A small text file:
//
//     kingsgate-adventure-best 1
//     world /home/me/games/kingsgate/data
//     fastest normal 754 1 4821 14
//     fewest-defeats normal 0 901 77 15
//
// each record giving the difficulty, the time played in seconds, the
// defeats, the seed and the hero's level at the ending. A file that cannot
// be read as this is taken as no record at all, and written anew at the
// next ending.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adventure/adventure_save.h"
#include "adventure/adventure_state.h"

constexpr int kBestRunsFormat = 1;

struct BestRun {
  bool known;
  uint32_t seconds;
  uint16_t defeats;
  uint32_t seed;
  uint16_t level;
};

// By difficulty.
struct BestRuns {
  BestRun fastest[kDifficultyCount];
  BestRun fewestDefeats[kDifficultyCount];
};

// Which records an ended run has set.
struct NewBests {
  bool fastest;
  bool fewestDefeats;
};

// Puts the ended run among the records of its difficulty: the fastest
// (fewer defeats breaking a tie), the fewest defeats (the faster breaking a
// tie). Answers which it has set.
NewBests RecordEndedRun(BestRuns& best, const RunRecord& run);

// The records as the file's text; answers its length, 0 when it does not fit.
size_t WriteBestRunsText(const BestRuns& best, const char* world, char* out, size_t size);
// Reads the file's text made for the world's folder `world`; false (and no
// records) when it is not that.
bool ReadBestRunsText(const char* text, size_t length, const char* world, BestRuns& best);

// The records at the save's place (SavePlace::best); none when there is no
// file or it cannot be read as one.
BestRuns LoadBestRuns(const SavePlace& place);
// Writes them whole or not at all; false with the reason.
bool SaveBestRuns(const SavePlace& place, const BestRuns& best, char (&reason)[kFileErrorSize]);
