// The tokens of a record file (map info, hero, enemy, ability) against the
// fields the game reads from it.
#pragma once

#include <string>

#include "files/data_file.h"
#include "worldtool/report.h"
#include "worldtool/world_files.h"

// Notes a field that is missing or not a number (with the fields the game
// then leaves at 0), a text longer than its field, a number its field cannot
// hold, and text after the last field.
void CheckRecordScans(const WorldFile& file, const std::string& shown, const DataScanLog& log,
                      Report& report);
