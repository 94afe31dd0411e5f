// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What the fuzz targets share: reading the input front to back, failing so
// that libFuzzer keeps the input, and a scratch folder for the data files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/shown_text.h"

namespace fuzz {

// A broken property: libFuzzer reports the abort as a crash and saves the input.
inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

// Whether a message reaches a terminal as text: no control byte but the
// line break, no DEL, no C1 control, nothing that is no UTF-8.
inline bool OnlyText(const std::string& message) { return ShowText(message, true) == message; }

// The input read front to back, so seeds can be written by hand; past its end
// every byte reads as 0.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t used = 0;

  bool More() const { return used < size; }
  uint8_t Byte() { return used < size ? data[used++] : 0; }
  // Up to `count` bytes from here on; answers how many there were.
  size_t Take(size_t count, const uint8_t** bytes) {
    *bytes = data + used;
    if (count > size - used) count = size - used;
    used += count;
    return count;
  }
};

// Makes a fresh folder the working directory, with the game's data folders,
// and removes it when the fuzzer ends. /dev/shm keeps the writes off the disk.
inline void EnterScratchFolder() {
  char pattern[] = "/dev/shm/kingsgate-fuzz-XXXXXX";
  char fallback[] = "/tmp/kingsgate-fuzz-XXXXXX";
  char* folder = mkdtemp(pattern);
  if (folder == nullptr) folder = mkdtemp(fallback);
  Check(folder != nullptr, "scratch folder created");
  static std::filesystem::path scratch = folder;
  Check(chdir(folder) == 0, "scratch folder entered");
  for (const char* sub : {"map_form/map1", "map_info", "Hero_Info", "Enemy_Info", "Abilities"}) {
    std::filesystem::create_directories(sub);
  }
  std::atexit([] {
    std::error_code ignored;  // a folder left in /dev/shm is all a failure costs
    std::filesystem::remove_all(scratch, ignored);
  });
}

// Replaces the file at `path` with the bytes.
inline void WriteInput(const char* path, const uint8_t* bytes, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  Check(file != nullptr, "input file opened");
  Check(std::fwrite(bytes, 1, size, file) == size, "input file written");
  Check(std::fclose(file) == 0, "input file closed");
}

// A copy of the folder `from` (a world, or its sources) at `to` below the
// scratch folder, and its text files by their paths below it, in byte order,
// with what each holds, to put back after an input changed one.
struct CopiedFolder {
  std::string folder;
  std::vector<std::string> files;
  std::vector<std::string> contents;

  void Copy(const char* from, const char* to) {
    folder = to;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(to)) {
      if (entry.path().extension() == ".txt")
        files.push_back(entry.path().lexically_relative(to).generic_string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) contents.push_back(Read(Path(file)));
  }
  std::string Path(const std::string& file) const { return folder + "/" + file; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A record between two guard bands, for a loader that must not write past
// it: the bands are filled before the load and checked after.
template <typename Record>
struct Guarded {
  static constexpr uint8_t kGuard = 0xA5;
  uint8_t before[32];
  Record record;
  uint8_t after[32];

  void Fill() {
    std::memset(before, kGuard, sizeof before);
    std::memset(after, kGuard, sizeof after);
    record = Record{};
  }
  void CheckBands() const {
    for (size_t i = 0; i < sizeof before; ++i) {
      Check(before[i] == kGuard && after[i] == kGuard, "nothing written outside the record");
    }
  }
};

}  // namespace fuzz
