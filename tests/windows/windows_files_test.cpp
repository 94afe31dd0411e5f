// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The Windows file operations of the platform contract: opening only regular
// files, saving through a new file and removing what a killed save left,
// making folders, renaming without replacing, the running program's own
// folder, the working folder, the user's local application data folder for
// both data and state, and the user's language.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/device.h"
#include "support/test_support.h"

namespace {

TEST(WindowsFilesTest, ExecutableFolderHoldsTheRunningProgram) {
  char out[4096];
  ASSERT_TRUE(ExecutableFolder(out, sizeof out));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(out) / "kingsgate_tests.exe")) << out;
  // A path that does not fit is refused, never cut.
  EXPECT_FALSE(ExecutableFolder(out, std::string(out).size()));
}

TEST(WindowsFilesTest, UserDataFolderIsTheLocalApplicationDataFolder) {
  const char* expected = std::getenv("LOCALAPPDATA");
  ASSERT_NE(expected, nullptr) << "Windows sets LOCALAPPDATA for every user";
  char out[4096];
  ASSERT_TRUE(UserDataFolder(out, sizeof out));
  EXPECT_TRUE(std::filesystem::equivalent(out, expected)) << out << " is not " << expected;
  EXPECT_FALSE(UserDataFolder(out, std::string(expected).size()));
}

TEST(WindowsFilesTest, UserStateFolderIsTheLocalApplicationDataFolderToo) {
  char data[4096];
  char state[4096];
  ASSERT_TRUE(UserDataFolder(data, sizeof data));
  ASSERT_TRUE(UserStateFolder(state, sizeof state));
  EXPECT_STREQ(state, data);
}

TEST(WindowsFilesTest, TheUserLanguageIsACode) {
  char code[kLanguageCodeSize] = "";
  ASSERT_TRUE(UserLanguage(code, sizeof code));
  EXPECT_GE(std::string(code).size(), 2u) << code;
  for (const char* c = code; *c != '\0'; ++c) EXPECT_TRUE(*c >= 'a' && *c <= 'z') << code;
}

class WindowsFileTest : public test::GameTest {};

TEST_F(WindowsFileTest, TheWorkingFolderIsTheCurrentDirectory) {
  char out[4096];
  ASSERT_TRUE(WorkingFolder(out, sizeof out));
  EXPECT_TRUE(std::filesystem::equivalent(out, scratch_)) << out;
  EXPECT_EQ(std::string(out).find("\\\\?\\"), std::string::npos) << "no long-path prefix";
}

TEST_F(WindowsFileTest, FoldersAreMadeWithThoseAboveThem) {
  char reason[kFileErrorSize] = "";
  EXPECT_TRUE(MakeFolders("a/b\\c", reason)) << reason;
  EXPECT_TRUE(std::filesystem::is_directory("a/b/c"));
  EXPECT_TRUE(MakeFolders("a/b/c", reason));
  const std::string absolute = (scratch_ / "x" / "y").string();
  EXPECT_TRUE(MakeFolders(absolute.c_str(), reason)) << reason;
  WriteFile("file", "kept");
  EXPECT_FALSE(MakeFolders("file", reason));
  EXPECT_FALSE(MakeFolders("file/below", reason));
  EXPECT_EQ(ReadFile("file"), "kept");
}

TEST_F(WindowsFileTest, RenamingNeverReplaces) {
  WriteFile("from", "a");
  WriteFile("taken", "b");
  EXPECT_FALSE(RenameFile("from", "taken"));
  EXPECT_EQ(ReadFile("taken"), "b");
  EXPECT_TRUE(RenameFile("from", "free"));
  EXPECT_EQ(ReadFile("free"), "a");
  EXPECT_FALSE(std::filesystem::exists("from"));
}

TEST_F(WindowsFileTest, OnlyLeftoversOfProcessesGoneAreRemoved) {
  WriteFile("save", "whole");
  const std::string mine = "save.new-" + std::to_string(GetCurrentProcessId()) + "-4";
  WriteFile("save.new-999999999-0", "half");
  WriteFile(mine, "half");
  const char* kept[] = {"save.new-999999999", "save.new-12-x", "save.newer-1-0",
                        "other.new-999999999-0"};
  for (const char* name : kept) WriteFile(name, "not a leftover");
  EXPECT_EQ(RemoveLeftoverFiles("save"), 2);
  EXPECT_FALSE(std::filesystem::exists("save.new-999999999-0"));
  EXPECT_FALSE(std::filesystem::exists(mine));
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
  EXPECT_EQ(ReadFile("save"), "whole");
}

// Only a regular file opens; a device (NUL) or a folder is refused at once,
// with the reason in the words the POSIX build uses.
TEST_F(WindowsFileTest, OnlyRegularFilesOpen) {
  WriteFile("real.txt", "1234");
  std::filesystem::create_directory("folder.txt");
  struct Case {
    const char* path;
    const char* reason;  // null: opens
  } cases[] = {
      {"nowhere.txt", "No such file or directory"},
      {"nowhere/below.txt", "No such file or directory"},
      {"folder.txt", "Is a directory"},
      {"NUL", "Not a regular file"},
      {"real.txt", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char reason[kFileErrorSize] = "";
    const FileHandle file = OpenFileForReading(c.path, reason);
    EXPECT_EQ(file != kNoFile, c.reason == nullptr);
    if (file == kNoFile) {
      EXPECT_STREQ(reason, c.reason);
      continue;
    }
    char bytes[8];
    EXPECT_EQ(ReadFromFile(file, bytes, sizeof bytes), 4);
    EXPECT_EQ(ReadFromFile(file, bytes, sizeof bytes), 0);
    CloseFileForReading(file);
  }
}

// A save replaces the file whole; a leftover from a crashed save does not
// stop it; a folder at the path is left alone and the save answers false,
// saying why.
TEST_F(WindowsFileTest, SavesReplaceWholeOrNotAtAll) {
  WriteFile("status.txt", "old");
  const std::string leftover = "status.txt.new-" + std::to_string(GetCurrentProcessId()) + "-0";
  WriteFile(leftover, "half a sa");
  EXPECT_TRUE(WriteFileAtomically("status.txt", "new content", 11));
  EXPECT_EQ(ReadFile("status.txt"), "new content");
  EXPECT_EQ(ReadFile(leftover), "half a sa") << "a leftover is never opened";

  std::filesystem::create_directories("folder.txt/inside");
  char reason[kFileErrorSize] = "";
  EXPECT_FALSE(WriteFileAtomically("folder.txt", "x", 1, reason));
  EXPECT_STREQ(reason, "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory("folder.txt/inside"));
  EXPECT_FALSE(WriteFileAtomically("no-folder/status.txt", "x", 1, reason));
  EXPECT_STREQ(reason, kNoSuchFile) << "the reason of every failure, as the POSIX backend words it";
  EXPECT_FALSE(std::filesystem::exists("no-folder"));
}

}  // namespace
