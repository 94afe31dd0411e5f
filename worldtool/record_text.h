// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The tokens of a record file (map info, hero, enemy, ability) against the
// fields the game reads from it.
#pragma once

#include <string>

#include "files/data_file.h"
#include "worldtool/report.h"
#include "worldtool/world_files.h"

// Where reading a record file stopped: the problem that says so, and the
// first field left at 0 (kMaxDataScans when every field was read).
struct RecordCut {
  int cause = kNoCause;
  int field = kMaxDataScans;
};

// Notes a field that is missing or not a number (with the fields the game
// then leaves at 0, and the slip where one is recognisable: a full-width
// digit, a word glued to the number before it), a text longer than its
// field, a number its field cannot hold, and text after the last field. The
// file is read again from the working directory for the text that is no
// number. With `cause` given, every problem is a consequence of that one (the
// file is in the wrong encoding).
RecordCut CheckRecordScans(const WorldFile& file, const std::string& shown, const DataScanLog& log,
                           Report& report, int cause = kNoCause);
