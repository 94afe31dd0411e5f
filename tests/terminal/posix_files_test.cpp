// The POSIX folder queries of the platform contract: the user's data folder
// by the base directory rules, and the running program's own folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "console/device.h"

namespace {

// Sets or unsets a variable for one test, putting the old value back after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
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
  ScopedVariable home("HOME", "/home/player");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
    char out[256] = "";
    EXPECT_TRUE(UserDataFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), c.expected);
    // A path that does not fit is refused, never cut.
    EXPECT_FALSE(UserDataFolder(out, c.expected.size()));
  }
}

TEST(PosixFilesTest, ExecutableFolderHoldsTheRunningProgram) {
  char out[4096];
  ASSERT_TRUE(ExecutableFolder(out, sizeof out));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(out) / "kingsgate_tests")) << out;
}

}  // namespace
