// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the map info loader: the input is the file. Properties: nothing is
// read outside the file's buffer, and only the three placements change.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "world/map_files.h"
#include "world/world_grid.h"

namespace {
constexpr char kPath[] = "map_info/map1.txt";
constexpr uint8_t kUntouched = 0xA5;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(kPath, data, size);
  std::memset(gWorldGrid, kUntouched, sizeof gWorldGrid);
  LoadMapInfo(kPath);
  for (uint8_t cell : gWorldGrid) fuzz::Check(cell == kUntouched, "the grid is not written");
  return 0;
}
