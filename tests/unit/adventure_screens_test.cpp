// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A path over the screens' lines: broken after a folder's separator where
// it can be, within a name only where one is longer than a line.
#include "adventure/adventure_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WrapPathTest, BreaksAfterASeparator) {
  const std::string folder(40, 'f');
  const std::string name(30, 'n');
  const std::string huge(70, 'h');
  const struct {
    const char* name;
    std::string path;
    int maxLines;
    std::vector<std::string> lines;
  } cases[] = {
      {"one line",
       "/home/me/.local/state/kingsgate/data-0123.save",
       3,
       {"/home/me/.local/state/kingsgate/data-0123.save"}},
      {"broken after the last slash that fits",
       "/" + folder + "/" + name,
       3,
       {"/" + folder + "/", name}},
      {"a Windows path", "C:\\" + folder + "\\" + name, 3, {"C:\\" + folder + "\\", name}},
      {"a name longer than a line", "/" + huge, 3, {"/" + huge.substr(0, 55), huge.substr(55)}},
      {"more than the lines given",
       "/" + folder + "/" + folder + "/" + name,
       2,
       {"/" + folder + "/", folder + "/"}},
      {"bytes a screen cannot show",
       "/caf\xc3\xa9/\x1b[31m",
       3,
       {"/caf?"
        "?/?[31m"}},
      {"nothing", "", 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PathLine lines[4];
    const int count = WrapPath(c.path.c_str(), lines, c.maxLines);
    ASSERT_EQ(count, static_cast<int>(c.lines.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(std::string(lines[i]), c.lines[static_cast<size_t>(i)]) << i;
      EXPECT_LE(std::string(lines[i]).size(), static_cast<size_t>(kWindowLineColumns));
    }
  }
}

}  // namespace
