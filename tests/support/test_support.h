// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Shared helpers for the unit tests: a fresh game with a scripted console, a
// scratch working directory for data files, and screen readers.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "adventure/adventure_save.h"
#include "console/console.h"
#include "console/screen_buffer.h"
#include "files/data_file.h"
#include "frame/game_state.h"
#include "support/scripted_console.h"
#include "world/world_grid.h"

namespace test {

// A new, empty directory below the system's temporary folder. A name already
// taken is drawn again; any other failure throws, failing the test.
inline std::filesystem::path MakeScratchDirectory() {
  std::random_device entropy;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    std::filesystem::path candidate = base / ("kingsgate-test-" + std::to_string(entropy()));
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
}

// Removes a folder and everything below it, read-only files too (which
// Windows refuses to remove).
inline void RemoveTree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;  // a file left read-only fails the removal below, which says so
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(root);
}

// Runs in a scratch directory that is removed afterwards, with the game's
// state reset and a scripted console installed. The adventure's saves go to
// the folder "state" in it, never to the user's own.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    previous_ = std::filesystem::current_path();
    scratch_ = MakeScratchDirectory();
    std::filesystem::current_path(scratch_);
    SetSaveFolder((scratch_ / "state").string().c_str());
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    RemoveTree(scratch_);
    ResetGameState();
  }

  // Writes bytes to a file below the scratch directory, making its folders.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Hooks of the scripted console reach these through a plain pointer.
 public:
  ScriptedConsole console_;
  std::filesystem::path previous_;
  std::filesystem::path scratch_;
};

// The bytes of `columns` cells of screen row y from column x.
inline std::string ScreenText(int y, int x = 0, int columns = 60) {
  char out[kScreenColumns + 1];
  size_t n = ReadScreenRow(EmulatedScreen(), y, x, columns, out, sizeof out);
  return std::string(out, n);
}

inline uint16_t ScreenAttribute(int x, int y) { return EmulatedScreen().cells[y][x].attribute; }

// The world grid cell at window position (x, y) of an area. Positions past
// the window's edges reach the neighbouring areas, as the game's checks do.
inline uint8_t& AreaCell(int area, int x, int y) {
  const auto k = static_cast<int16_t>(area);
  return gWorldGrid[(AreaRowBase(k) + y) * kWorldColumns + AreaColumnBase(k) + x];
}

// Row y of an area as its 60 bytes.
inline std::string AreaRowText(int area, int y) {
  return std::string(reinterpret_cast<const char*>(&AreaCell(area, 0, y)), kAreaWidth);
}

// Fills every cell of the nine areas with cell(area, x, y).
template <typename CellOf>
void FillAreas(CellOf cell) {
  for (int k = 1; k <= kAreaCount; ++k) {
    for (int y = 0; y < kAreaHeight; ++y) {
      for (int x = 0; x < kAreaWidth; ++x) AreaCell(k, x, y) = static_cast<uint8_t>(cell(k, x, y));
    }
  }
}

inline const std::string kHero = "\x81\x9c";  // ●

inline constexpr char kHeroPath[] = "Hero_Info/Hero_Status_Info.txt";
// A hero status file with every field set, in the layout a save writes: 勇者
// and 21 numbers.
inline const std::string kFullHeroFile =
    "\x97\x45\x8e\xd2\r\n\r\n100\r\n12\r\n8\r\n5\r\n3\r\n4\r\n\r\n30\r\n7\r\n2\r\n10\r\n\r\n"
    "11\r\n12\r\n13\r\n\r\n14\r\n15\r\n16\r\n17\r\n18\r\n\r\n19\r\n20\r\n6";

// A path a data file is opened at, and why it is refused; a null reason: it
// opens, and the file there holds the number 12 first.
struct OpenCase {
  const char* path;
  const char* reason;
};

inline void ExpectDataFileOpen(const OpenCase& c) {
  SCOPED_TRACE(c.path);
  DataFile data;
  const bool opened = OpenDataFile(data, c.path);
  EXPECT_EQ(opened, c.reason == nullptr);
  if (!opened) {
    EXPECT_STREQ(data.failure, c.reason);
    return;
  }
  int32_t value = 0;
  EXPECT_TRUE(ScanDataInt(data, value));
  EXPECT_EQ(value, 12);
  CloseDataFile(data);
}

// While it lives, no file grows past a few bytes: writes fail as on a full
// disk, so a save fails midway through its new file. Each backend's tests
// build it as their system allows; where none can, Possible() is false and
// the object does nothing.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  static bool Possible();

 private:
  unsigned long long previousLimit_ = 0;
  void (*previousHandler_)(int) = nullptr;
};

// This process's id, as the platform numbers processes (each backend's tests
// define it).
unsigned long ProcessId();

}  // namespace test
