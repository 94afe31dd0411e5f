// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the area file loader. Properties: nothing is read or written outside
// the grid, only the named area's cells change, and they hold what the text
// rules make of the file.
//
// Input: one byte naming the area (its value mod 16, less 3: -3 to 12, so
// numbers that name no area come too), then the area file's bytes.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "world/map_files.h"
#include "world/world_grid.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;
constexpr char kPrefix[] = "map_form/map1/";

// The cells the text rules make of the file: CR LF reads as LF, byte 26 ends
// it, and a line feed, a byte 255 or the end becomes a blank.
void ExpectedArea(const uint8_t* bytes, size_t size, uint8_t* cells) {
  size_t at = 0;
  bool ended = false;
  for (int i = 0; i < kAreaWidth * kAreaHeight; ++i) {
    int c = -1;
    if (!ended && at < size && bytes[at] != 26) {
      c = bytes[at++];
      if (c == '\r' && at < size && bytes[at] == '\n') c = bytes[at++];
    }
    if (c < 0) ended = true;
    cells[i] = (c < 0 || c == '\n' || c == 0xFF) ? kFreeCell : static_cast<uint8_t>(c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in{data, size};
  const auto k = static_cast<int16_t>(in.Byte() % 16 - 3);
  const uint8_t* file;
  const size_t length = in.Take(size, &file);
  char path[64];
  std::snprintf(path, sizeof path, "%s%c.txt", kPrefix, static_cast<char>('0' + k));
  fuzz::WriteInput(path, file, length);

  std::memset(gWorldGrid, kUntouched, sizeof gWorldGrid);
  LoadAreaFile(kPrefix, k);

  // Where the grid's arithmetic puts area k; a number it gives no place to changes nothing.
  const int32_t rowBase = AreaRowBase(k);
  const int32_t columnBase = AreaColumnBase(k);
  const bool named = rowBase >= 0 && columnBase >= 0;
  uint8_t expected[kAreaWidth * kAreaHeight];
  ExpectedArea(file, length, expected);
  for (int32_t r = 0; r < kWorldRows; ++r) {
    for (int32_t c = 0; c < kWorldColumns; ++c) {
      const uint8_t cell = gWorldGrid[r * kWorldColumns + c];
      const bool inside = named && r >= rowBase && r < rowBase + kAreaHeight && c >= columnBase &&
                          c < columnBase + kAreaWidth;
      if (inside) {
        const int i = (r - rowBase) * kAreaWidth + (c - columnBase);
        fuzz::Check(cell == expected[i], "each cell holds what the text rules give");
      } else {
        fuzz::Check(cell == kUntouched, "no cell outside the area changes");
      }
    }
  }
  return 0;
}
