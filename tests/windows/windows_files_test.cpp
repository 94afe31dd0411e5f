// The Windows folder queries of the platform contract: the running program's
// own folder, and the user's local application data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/device.h"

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

}  // namespace
