// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The POSIX folder queries of the platform contract: the user's data and
// state folders by the base directory rules, the running program's own
// folder and the working folder; and the file operations saves need: making
// folders, renaming without replacing, removing what killed saves left.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "console/device.h"
#include "support/test_support.h"

namespace {

// Sets or unsets a variable for one test, putting the old value back after.
class ScopedVariable {
 public:
  // getenv hands back a pointer into the environment, which a later setenv or unsetenv may change,
  // so the old value is copied into old_ before Set runs. A variable that was not set leaves old_
  // empty, and the destructor then unsets it again instead of leaving an empty string behind.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_); }

 private:
  // No value and an empty value are different states: nullopt removes the variable, while ""
  // leaves it set to nothing. The tables below test both.
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Only the pointer is kept, and the destructor reads it, so the name must outlive the guard. The
  // callers here pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PosixFilesTest, UserDataFolderFollowsXdgDataHomeElseTheHomeFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::string expected;
  } cases[] = {
      {"absolute XDG_DATA_HOME", "/data/here", "/data/here"},
      {"relative XDG_DATA_HOME is ignored", "data/here", "/home/player/.local/share"},
      {"empty XDG_DATA_HOME", "", "/home/player/.local/share"},
      {"no XDG_DATA_HOME", std::nullopt, "/home/player/.local/share"},
  };
  // HOME is fixed for the whole test so that the fallback cases have a known answer whoever runs
  // them.
  ScopedVariable home("HOME", "/home/player");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop, so each case's value is undone before the next case sets its own.
    ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
    char out[256] = "";
    EXPECT_TRUE(UserDataFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), c.expected);
    // A path that does not fit is refused, never cut.
    EXPECT_FALSE(UserDataFolder(out, c.expected.size()));
  }
}

TEST(PosixFilesTest, UserStateFolderFollowsXdgStateHomeElseTheHomeFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::string expected;
  } cases[] = {
      {"absolute XDG_STATE_HOME", "/state/here", "/state/here"},
      {"relative XDG_STATE_HOME is ignored", "state/here", "/home/player/.local/state"},
      {"empty XDG_STATE_HOME", "", "/home/player/.local/state"},
      {"no XDG_STATE_HOME", std::nullopt, "/home/player/.local/state"},
  };
  ScopedVariable home("HOME", "/home/player");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable xdg("XDG_STATE_HOME", c.xdg);
    char out[256] = "";
    EXPECT_TRUE(UserStateFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), c.expected);
    // The size offered is the length of the path without its terminating zero. "/state/here" has
    // 11 characters and needs 12 bytes, so 11 must be refused.
    EXPECT_FALSE(UserStateFolder(out, c.expected.size()));
  }
}

// The test sets and clears no variable, so the refusal must hold in whatever environment the tests
// are started.
TEST(PosixFilesTest, NoLanguageBeyondTheLocaleVariables) {
  char out[kLanguageCodeSize];
  EXPECT_FALSE(UserLanguage(out, sizeof out));
}

class PosixFileTest : public test::GameTest {};

TEST_F(PosixFileTest, TheWorkingFolderHasItsLinksResolved) {
  std::filesystem::create_directory("real");
  std::filesystem::create_directory_symlink("real", "link");
  // The process now stands in "real" but got there by the name "link", and the answer has to be
  // the former.
  std::filesystem::current_path("link");
  char out[4096];
  ASSERT_TRUE(WorkingFolder(out, sizeof out));
  // The expected side goes through canonical as well, since the scratch folder's own path may
  // contain links.
  EXPECT_EQ(std::filesystem::path(out), std::filesystem::canonical(scratch_ / "real"));
  EXPECT_FALSE(WorkingFolder(out, 4)) << "a path that does not fit is refused";
}

TEST_F(PosixFileTest, FoldersAreMadeWithThoseAboveThemAndKeptPrivate) {
  char reason[kFileErrorSize] = "";
  EXPECT_TRUE(MakeFolders("a/b/c", reason)) << reason;
  EXPECT_TRUE(std::filesystem::is_directory("a/b/c"));
  struct stat info;
  ASSERT_EQ(stat("a/b", &info), 0);
  // "a/b" is checked rather than "a/b/c" because it was made only on the way to the last folder.
  // The mask drops the file type bits, and 0700 has no group or other bits for a usual umask to
  // take away.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(MakeFolders("a/b/c", reason)) << "a folder that stands already is fine";
  const std::string absolute = (scratch_ / "x" / "y").string();
  EXPECT_TRUE(MakeFolders(absolute.c_str(), reason)) << reason;

  // The plain file is tried as the last part of the path and then as a part above it. For the last
  // part mkdir reports EEXIST whatever stands there, so the expected reason depends on looking at
  // what the name is.
  WriteFile("file", "kept");
  EXPECT_FALSE(MakeFolders("file", reason));
  EXPECT_STREQ(reason, "Not a directory");
  EXPECT_FALSE(MakeFolders("file/below", reason));
  EXPECT_STREQ(reason, "Not a directory");
  EXPECT_EQ(ReadFile("file"), "kept");
}

TEST_F(PosixFileTest, RenamingNeverReplaces) {
  WriteFile("from", "a");
  WriteFile("taken", "b");
  EXPECT_FALSE(RenameFile("from", "taken"));
  EXPECT_EQ(ReadFile("taken"), "b");
  // The link's target does not exist, so a test for the name that follows links would take it for
  // free.
  std::filesystem::create_symlink("nowhere", "dangling");
  EXPECT_FALSE(RenameFile("from", "dangling")) << "a link is a name taken";
  // This succeeds only if both refused renames left "from" in place.
  EXPECT_TRUE(RenameFile("from", "free"));
  EXPECT_EQ(ReadFile("free"), "a");
  EXPECT_FALSE(std::filesystem::exists("from"));
  EXPECT_FALSE(RenameFile("from", "again")) << "nothing there to rename";
}

// A leftover is named after the save, then ".new-", a process id, "-" and a number. It may go if
// that process no longer runs or is the caller itself.
TEST_F(PosixFileTest, OnlyLeftoversOfProcessesGoneAreRemoved) {
  WriteFile("save", "whole");
  const std::string mine = "save.new-" + std::to_string(getpid()) + "-4";
  // The parent started this program and is expected to be running still, so its file stands for
  // another live process's save.
  const std::string parents = "save.new-" + std::to_string(getppid()) + "-0";
  // Each name misses the pattern in one way: no second number, a sign before the process id, a
  // letter for the second number, a longer word than "new", and another save's name.
  const char* kept[] = {"save.new-999999999", "save.new--1-0", "save.new-12-x", "save.newer-1-0",
                        "other.new-999999999-0"};
  // 999999999 is above the largest process id Linux gives out, 4194304, so no running process can
  // own this file.
  WriteFile("save.new-999999999-0", "half");
  WriteFile(mine, "half");
  WriteFile(parents, "a save under way");
  for (const char* name : kept) WriteFile(name, "not a leftover");
  // The two are the file of the impossible process and this process's own.
  EXPECT_EQ(RemoveLeftoverFiles("save"), 2);
  EXPECT_FALSE(std::filesystem::exists("save.new-999999999-0"));
  EXPECT_FALSE(std::filesystem::exists(mine)) << "this process saves nothing yet";
  EXPECT_TRUE(std::filesystem::exists(parents)) << "its process runs";
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
  EXPECT_EQ(ReadFile("save"), "whole");
  EXPECT_EQ(RemoveLeftoverFiles("no-folder/save"), 0);
}

TEST(PosixFilesTest, ExecutableFolderHoldsTheRunningProgram) {
  char out[4096];
  // A failure ends the test here, because out has no contents of its own before the call.
  ASSERT_TRUE(ExecutableFolder(out, sizeof out));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(out) / "kingsgate_tests")) << out;
}

}  // namespace
