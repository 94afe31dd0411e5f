// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Data files and saves where POSIX files differ from others: FIFOs, devices
// and links at a data file's path, permission bits, and a disk that fills.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "characters/hero.h"
#include "files/data_file.h"
#include "files/fatal_error.h"
#include "support/test_support.h"
#include "world/map_files.h"

namespace {

constexpr const char* kPath = test::kHeroPath;
const std::string& kFullFile = test::kFullHeroFile;

class PosixDataFileTest : public test::GameTest {};

// Only a regular file opens; anything else is refused at once, before a read
// could wait on it, and says why.
TEST_F(PosixDataFileTest, OnlyRegularFilesOpenWhateverLiesAtThePath) {
  WriteFile("real.txt", "12");
  std::filesystem::create_directory("folder.txt");
  ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
  std::filesystem::create_symlink("real.txt", "link.txt");
  std::filesystem::create_symlink("fifo.txt", "fifo-link.txt");
  const test::OpenCase cases[] = {
      {"nowhere.txt", "No such file or directory"},
      {"folder.txt", "Is a directory"},
      {"fifo.txt", "Not a regular file"},
      {"fifo-link.txt", "Not a regular file"},
      {"/dev/null", "Not a regular file"},
      {"real.txt/below", "Not a directory"},
      {"link.txt", nullptr},
  };
  for (const test::OpenCase& c : cases) test::ExpectDataFileOpen(c);
}

// A FIFO would block a plain open for ever, waiting for a writer.
TEST_F(PosixDataFileTest, AFifoIsNoDataFile) {
  std::filesystem::create_directories("Hero_Info");
  ASSERT_EQ(mkfifo(kPath, 0600), 0);
  gHero.level = 9;
  EXPECT_EQ(LoadHeroStatus(), 0);
  EXPECT_EQ(gHero.level, 9);

  std::filesystem::create_directories("map_form/map1");
  ASSERT_EQ(mkfifo("map_form/map1/5.txt", 0600), 0);
  try {
    LoadAreaFile("map_form/map1/", 5);
    ADD_FAILURE() << "a FIFO area file was read";
  } catch (const GameExitRequest& exit) {
    EXPECT_EQ(exit.status, kFatalExitStatus);
  }
  const std::string note = console_.errorNote;
  EXPECT_NE(note.find("map_form/map1/5.txt in "), std::string::npos) << note;
  EXPECT_NE(note.find(": Not a regular file\n"), std::string::npos) << note;
}

// Saving: what the scratch folder holds, entry by entry, so a test can see that
// a save changed nothing, or only what it should have.
class HeroSaveTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The record to save, whose saved form is kFullFile.
    WriteFile(kPath, kFullFile);
    ASSERT_EQ(LoadHeroStatus(), 1);
    std::filesystem::remove_all("Hero_Info");
  }

  // Every entry below the scratch folder: its kind, permission bits and
  // content (a link's target).
  static std::map<std::string, std::string> Tree() {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
      const auto status = entry.symlink_status();
      std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                                std::to_string(static_cast<int>(status.permissions())) + " ";
      if (entry.is_symlink()) {
        description += std::filesystem::read_symlink(entry.path()).string();
      } else if (entry.is_regular_file()) {
        description += ReadFile(entry.path().string());
      }
      tree[entry.path().string()] = description;
    }
    return tree;
  }

  // The name the save tries first for its new file.
  static std::string FirstTemporary() {
    return std::string(kPath) + ".new-" + std::to_string(getpid()) + "-0";
  }
};

// Each failure answers 0 and leaves every file as it was, with no new one.
TEST_F(HeroSaveTest, FailuresLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    void (*make)();
    bool diskFills;
  } cases[] = {
      {"no hero folder", [] {}, false},
      {"the hero folder is a file", [] { WriteFile("Hero_Info", "not a folder"); }, false},
      {"the status file is a folder", [] { std::filesystem::create_directories(kPath); }, false},
      {"the status file is a FIFO",
       [] {
         std::filesystem::create_directories("Hero_Info");
         ASSERT_EQ(mkfifo(kPath, 0600), 0);
       },
       false},
      {"the disk fills while writing", [] { WriteFile(kPath, "old content"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("Hero_Info");
    c.make();
    const auto before = Tree();
    int saved;
    if (c.diskFills) {
      test::FullDisk full;
      saved = SaveHeroStatus();
    } else {
      saved = SaveHeroStatus();
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Tree(), before);
  }
}

// What lies at the new file's name or at the status file's path never takes
// the save elsewhere: the status file becomes a new regular file, and nothing
// outside it is written.
TEST_F(HeroSaveTest, SaveCannotBeRedirected) {
  struct Case {
    const char* name;
    void (*make)();
  } cases[] = {
      {"a link planted at the new file's name",
       [] { std::filesystem::create_symlink("../target.txt", FirstTemporary()); }},
      {"a dangling link planted there",
       [] { std::filesystem::create_symlink("../absent.txt", FirstTemporary()); }},
      {"a leftover from a crashed save", [] { WriteFile(FirstTemporary(), "half a sa"); }},
      {"the status file is a link",
       [] { std::filesystem::create_symlink("../target.txt", kPath); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("Hero_Info");
    std::filesystem::create_directories("Hero_Info");
    WriteFile("target.txt", "the link's target");
    c.make();
    auto expected = Tree();
    EXPECT_EQ(SaveHeroStatus(), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kPath)));
    EXPECT_EQ(ReadFile(kPath), kFullFile);
    // Everything else is as it was: no file written through a link, no file left behind.
    auto after = Tree();
    after.erase(std::string("./") + kPath);
    expected.erase(std::string("./") + kPath);
    EXPECT_EQ(after, expected);
  }
}

TEST_F(HeroSaveTest, KeepsTheOldFilesPermissionBits) {
  const mode_t previousMask = umask(022);
  for (mode_t mode : {0600, 0640, 0604, 0444}) {
    SCOPED_TRACE(mode);
    WriteFile(kPath, "old");
    EXPECT_EQ(chmod(kPath, mode), 0);
    EXPECT_EQ(SaveHeroStatus(), 1);
    struct stat info = {};
    EXPECT_EQ(stat(kPath, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode);
    EXPECT_EQ(ReadFile(kPath), kFullFile);
  }
  // A new file gets what the umask allows, as any newly created file.
  std::filesystem::remove(kPath);
  EXPECT_EQ(SaveHeroStatus(), 1);
  struct stat info;
  EXPECT_EQ(stat(kPath, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  umask(previousMask);
}

}  // namespace
