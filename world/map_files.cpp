// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Area files and the map info file.
#include "world/map_files.h"

#include <cstdio>

#include "files/data_file.h"
#include "files/fatal_error.h"
#include "world/world_grid.h"

namespace {

constexpr char kAreaFolderPrefix[] = "map_form/map";
constexpr char kMapInfoPrefix[] = "map_info/map";
constexpr char kTextSuffix[] = ".txt";
constexpr uint8_t kEndOfDataByte = 0xFF;  // what the end of the file leaves in a cell

char Digit(int value) { return static_cast<char>('0' + value); }

// Reads the three numbers of one placement; false once the text stops being
// numbers, so the later placements are left as they are.
bool ReadPlacement(DataFile& data, Placement& placement) {
  int16_t* fields[] = {&placement.area, &placement.x, &placement.y};
  for (int16_t* field : fields) {
    if (!ScanDataLow16(data, *field)) return false;
  }
  return true;
}

}  // namespace

void FormAreaPrefix(int16_t n, char (&prefix)[kMapPathSize]) {
  std::snprintf(prefix, sizeof prefix, "%s%c/", kAreaFolderPrefix, Digit(n));
}

void FormAreaPath(const char* prefix, int16_t k, char (&path)[kMapPathSize]) {
  std::snprintf(path, sizeof path, "%s%c%s", prefix, Digit(k), kTextSuffix);
}

void FormMapInfoPath(int16_t n, char (&path)[kMapPathSize]) {
  std::snprintf(path, sizeof path, "%s%c%s", kMapInfoPrefix, Digit(n), kTextSuffix);
}

void LoadMap(int16_t n) {
  char prefix[kMapPathSize];
  FormAreaPrefix(n, prefix);
  for (int16_t k = 1; k <= kAreaCount; ++k) LoadAreaFile(prefix, k);
  char infoPath[kMapPathSize];
  FormMapInfoPath(n, infoPath);
  LoadMapInfo(infoPath);
}

void LoadAreaFile(const char* prefix, int16_t k) {
  char path[kMapPathSize];
  FormAreaPath(prefix, k, path);
  DataFile data;
  if (!OpenDataFile(data, path)) FatalDataError(path, data.failure);
  int32_t rowBase = AreaRowBase(k);
  int32_t columnBase = AreaColumnBase(k);
  // An area number that names no area has nowhere to go in the grid.
  if (rowBase >= 0 && columnBase >= 0) {
    for (int32_t r = rowBase; r < rowBase + kAreaHeight; ++r) {
      for (int32_t c = columnBase; c < columnBase + kAreaWidth; ++c) {
        auto cell = static_cast<uint8_t>(ReadDataChar(data));
        if (cell == kLineFeed || cell == kEndOfDataByte) cell = kFreeCell;
        gWorldGrid[r * kWorldColumns + c] = cell;
      }
    }
  }
  CloseDataFile(data);
}

void LoadMapInfo(const char* path, DataScanLog* log) {
  DataFile data;
  if (!OpenDataFile(data, path)) FatalDataError(path, data.failure);
  data.log = log;
  Placement* placements[] = {&gQueenPlacement, &gKingPlacement, &gGatePlacement};
  for (Placement* placement : placements) {
    if (!ReadPlacement(data, *placement)) break;
  }
  CloseDataFile(data);
}
