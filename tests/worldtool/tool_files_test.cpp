// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's own file operations on POSIX: a path below a folder read
// as the system would read it while every link stays inside, refused with
// the link named once one leaves; writes through no link; the try command's
// private folders and the leftovers of killed runs.
#include "worldtool/tool_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "worldtool/folder_files.h"

namespace {

namespace fs = std::filesystem;

class ToolFilesTest : public test::GameTest {};

TEST_F(ToolFilesTest, LinksAreFollowedWhileTheyStayBelowTheFolder) {
  // This file really exists next to `w`, so links to it are refused for leaving the folder and not
  // for leading to nothing.
  WriteFile("outside.txt", "secret");
  WriteFile("w/a.txt", "A");
  WriteFile("w/sub/b.txt", "B");
  WriteFile("w/plain", "not a folder");
  fs::create_symlink("a.txt", "w/inside");
  // The path goes down into w/sub and back up to w, so it ends at w/a.txt without passing above
  // the folder.
  fs::create_symlink("sub/../a.txt", "w/up");
  fs::create_symlink("../a.txt", "w/sub/back");
  fs::create_symlink("inside", "w/chain");
  fs::create_directory_symlink("sub", "w/dirlink");
  fs::create_symlink("../outside.txt", "w/out");
  fs::create_symlink("../../outside.txt", "w/sub/out2");
  // One step down and two up end beside `w`, at outside.txt, though the link's text starts with a
  // folder that lies inside.
  fs::create_symlink("sub/../../outside.txt", "w/through");
  // The file it names is inside `w`, yet an absolute link is refused all the same, whatever it
  // leads to.
  fs::create_symlink(fs::absolute("w/a.txt"), "w/absolute");
  fs::create_directory_symlink("..", "w/parent");
  fs::create_symlink("loop2", "w/loop1");
  fs::create_symlink("loop1", "w/loop2");
  fs::create_symlink("self", "w/self");
  fs::create_symlink("nothing.txt", "w/dangling");
  fs::create_symlink("sub/nothing.txt", "w/sub-dangling");
  // No process ever writes to this FIFO, so a read that opened it in the ordinary blocking way
  // would hang the test instead of failing it.
  ASSERT_EQ(mkfifo("w/fifo", 0600), 0);
  fs::create_symlink("fifo", "w/to-fifo");

  struct Case {
    const char* name;
    const char* path;
    // When false, a link is refused wherever it stands in the path, be it the file itself or a
    // folder on the way.
    bool follow;
    const char* content;  // read, or null when refused
    BelowProblem problem;
    // Where the walk stopped, as a path from `w`. After a followed link this is the place it led
    // to: "to-fifo" is reported as "fifo" and "dirlink" as "sub".
    const char* at;
    // The text of the refused link. An empty text means it is not compared, as for "absolute",
    // whose text depends on where the test runs.
    const char* link;
  } cases[] = {
      {"a file", "a.txt", true, "A", BelowProblem::kNone, "", ""},
      {"a file in a folder", "sub/b.txt", true, "B", BelowProblem::kNone, "", ""},
      {"a link inside", "inside", true, "A", BelowProblem::kNone, "", ""},
      {"a link down and up again", "up", true, "A", BelowProblem::kNone, "", ""},
      {"a link up to the folder", "sub/back", true, "A", BelowProblem::kNone, "", ""},
      {"a link to a link", "chain", true, "A", BelowProblem::kNone, "", ""},
      {"a linked folder inside", "dirlink/b.txt", true, "B", BelowProblem::kNone, "", ""},
      {"a link to a file outside", "out", true, nullptr, BelowProblem::kLinkLeaves, "out",
       "../outside.txt"},
      {"a link out from a folder below", "sub/out2", true, nullptr, BelowProblem::kLinkLeaves,
       "sub/out2", "../../outside.txt"},
      {"a link out through a folder", "through", true, nullptr, BelowProblem::kLinkLeaves,
       "through", "sub/../../outside.txt"},
      {"a link from the root, even to a file inside", "absolute", true, nullptr,
       BelowProblem::kLinkLeaves, "absolute", ""},
      {"a linked folder outside", "parent/outside.txt", true, nullptr, BelowProblem::kLinkLeaves,
       "parent", ".."},
      {"a loop of two links", "loop1", true, nullptr, BelowProblem::kLinkLoop, "loop1", ""},
      {"a link to itself", "self", true, nullptr, BelowProblem::kLinkLoop, "self", "self"},
      {"a dangling link", "dangling", true, nullptr, BelowProblem::kLinkDangles, "dangling",
       "nothing.txt"},
      {"a link to a folder's missing file", "sub-dangling", true, nullptr,
       BelowProblem::kLinkDangles, "sub-dangling", "sub/nothing.txt"},
      {"a FIFO, never waited on", "fifo", true, nullptr, BelowProblem::kNotRegular, "fifo", ""},
      {"a link to a FIFO", "to-fifo", true, nullptr, BelowProblem::kNotRegular, "fifo", ""},
      {"a folder", "sub", true, nullptr, BelowProblem::kNotRegular, "sub", ""},
      {"a linked folder named as a file", "dirlink", true, nullptr, BelowProblem::kNotRegular,
       "sub", ""},
      {"nothing there", "sub/none.txt", true, nullptr, BelowProblem::kMissing, "sub/none.txt", ""},
      {"a file where a folder belongs", "plain/x.txt", true, nullptr, BelowProblem::kNotFolder,
       "plain", ""},
      {"a file, no link followed", "sub/b.txt", false, "B", BelowProblem::kNone, "", ""},
      {"a link, none followed", "inside", false, nullptr, BelowProblem::kLink, "inside", ""},
      {"a linked folder, none followed", "dirlink/b.txt", false, nullptr, BelowProblem::kLink,
       "dirlink", ""},
  };
  char reason[kFileErrorSize];
  const HeldFolder folder(OpenFolderForReading("w", reason));
  ASSERT_TRUE(folder.IsOpen()) << reason;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    BelowRefusal refusal;
    const bool read = ReadFileBelow(folder.Get(), c.path, c.follow, bytes, refusal);
    // This has to be an ASSERT: if a row meant to be refused were read, the comparison below would
    // use its null `content`.
    ASSERT_EQ(read, c.content != nullptr) << refusal.at << ": " << refusal.reason;
    if (read) {
      EXPECT_EQ(bytes, c.content);
      continue;
    }
    EXPECT_EQ(refusal.problem, c.problem);
    EXPECT_STREQ(refusal.at, c.at);
    if (c.link[0] != '\0') {
      EXPECT_STREQ(refusal.link, c.link);
    }
  }
}

TEST_F(ToolFilesTest, WritesGoThroughNoLinkAndReplaceOneAtTheName) {
  WriteFile("victim.txt", "the user's own");
  fs::create_directory("elsewhere");
  WriteFile("t/file.txt", "old");
  // 0640 differs from the 0644 a new file gets under the common umask of 022, so bits that were
  // kept can be told from fresh ones.
  ASSERT_EQ(chmod("t/file.txt", 0640), 0);
  WriteFile("t/plain", "a file");
  fs::create_directories("t/folder.txt");
  // The link leads to a file outside `t`. Writing to this name must replace the link and leave
  // victim.txt alone, which the checks after the loop prove.
  fs::create_symlink("../victim.txt", "t/filelink");
  fs::create_directory_symlink("../elsewhere", "t/linkdir");
  ASSERT_EQ(mkfifo("t/fifo", 0600), 0);

  struct Case {
    const char* name;
    const char* path;
    BelowProblem problem;  // kNone: written
    const char* at;
  } cases[] = {
      {"a new file in new folders", "new/sub/x.txt", BelowProblem::kNone, ""},
      {"over a regular file", "file.txt", BelowProblem::kNone, ""},
      {"over a link at the name", "filelink", BelowProblem::kNone, ""},
      {"through a linked folder", "linkdir/x.txt", BelowProblem::kLink, "linkdir"},
      {"a file where a folder belongs", "plain/x.txt", BelowProblem::kNotFolder, "plain"},
      {"a folder at the name", "folder.txt", BelowProblem::kNotRegular, "folder.txt"},
      {"a FIFO at the name", "fifo", BelowProblem::kNotRegular, "fifo"},
  };
  BelowRefusal refusal;
  HeldFolder folder(OpenFolderForWriting("t", false, refusal));
  ASSERT_TRUE(folder.IsOpen()) << refusal.reason;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool writable = c.problem == BelowProblem::kNone;
    // The question is asked before the write, and both calls must give the same verdict. For a new
    // file in new folders the answer is yes although the folders do not exist yet.
    EXPECT_EQ(CanWriteBelow(folder.Get(), c.path, refusal), writable);
    if (!writable) {
      // Checked before WriteFileBelow is handed the same `refusal`, so these values are the ones
      // CanWriteBelow gave.
      EXPECT_EQ(refusal.problem, c.problem);
      EXPECT_STREQ(refusal.at, c.at);
    }
    EXPECT_EQ(WriteFileBelow(folder.Get(), c.path, "new", 3, refusal), writable);
    if (writable) {
      // Reading follows links, so this alone would also pass had the bytes gone through
      // "filelink". The checks on victim.txt and on the link itself rule that out.
      EXPECT_EQ(ReadFile(std::string("t/") + c.path), "new");
    }
  }
  EXPECT_EQ(ReadFile("victim.txt"), "the user's own");
  EXPECT_TRUE(fs::is_empty("elsewhere"));
  EXPECT_FALSE(fs::is_symlink("t/filelink")) << "the link is replaced by the file";
  struct stat info;
  ASSERT_EQ(stat("t/file.txt", &info), 0);
  // The mask drops the file kind from st_mode: 0100640 becomes 0640.
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the old file's permission bits stay";
  EXPECT_TRUE(fs::is_fifo("t/fifo"));
  EXPECT_TRUE(fs::is_empty("t/folder.txt"));
}

TEST_F(ToolFilesTest, TheTargetFolderIsNoLinkAndIsMadeOnlyWhenAsked) {
  fs::create_directory("elsewhere");
  fs::create_directory_symlink("elsewhere", "linked");
  WriteFile("file", "a file");
  // The rows depend on their order: "new/world" must be missing for the fourth, is made by the
  // fifth, and is found by the sixth without being made.
  struct Case {
    const char* name;
    const char* path;
    bool make;
    BelowProblem problem;
  } cases[] = {
      {"a link to a folder", "linked", true, BelowProblem::kLink},
      {"a link to a folder, with a slash", "linked/", true, BelowProblem::kLink},
      {"a file", "file", true, BelowProblem::kNotFolder},
      {"missing, not to be made", "new/world", false, BelowProblem::kMissing},
      {"missing, made with the folders above it", "new/world", true, BelowProblem::kNone},
      {"there already", "new/world/", false, BelowProblem::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BelowRefusal refusal;
    HeldFolder folder(OpenFolderForWriting(c.path, c.make, refusal));
    EXPECT_EQ(folder.IsOpen(), c.problem == BelowProblem::kNone);
    if (!folder.IsOpen()) {
      EXPECT_EQ(refusal.problem, c.problem);
    }
  }
  EXPECT_TRUE(fs::is_empty("elsewhere"));
  EXPECT_TRUE(fs::is_directory("new/world"));
}

// Works with folder names of the form prefix, process id, dash, number. Just one of the entries
// planted here is a real folder whose process no longer runs, and that one alone may go.
TEST_F(ToolFilesTest, OnlyFoldersOfRunsGoneAreRemoved) {
  const std::string prefix = "kingsgate-try-";
  fs::create_directories("tmp");
  WriteFile("victim/kept.txt", "the user's own");
  char made[4096];
  char reason[kFileErrorSize];
  ASSERT_TRUE(MakePrivateFolder("tmp/", prefix.c_str(), made, sizeof made, reason)) << reason;
  const std::string own = fs::path(made).filename().string();
  // The process id in the name is what ties a folder to its run: process 4321 would give a name
  // starting with "kingsgate-try-4321-".
  EXPECT_EQ(own.rfind(prefix + std::to_string(getpid()) + "-", 0), 0u) << own;
  struct stat info;
  ASSERT_EQ(stat(made, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  fs::remove(made);

  // 999999999 lies far above 4194304, the highest limit Linux allows for process ids, so no
  // running process can have it.
  const std::string gone = "tmp/" + prefix + "999999999-1";
  WriteFile(gone + "/world/Hero_Info/Hero_Status_Info.txt", "built");
  // Removing the tree must delete this link and not go through it, or victim/kept.txt would be
  // lost.
  fs::create_directory_symlink(fs::absolute("victim"), gone + "/link");
  // The parent process is sure to be another process than this one and is normally still running,
  // so its folder counts as in use.
  const std::string running = "tmp/" + prefix + std::to_string(getppid()) + "-1";
  fs::create_directories(running);
  // Apart from the first, which belongs to a running process, each entry misses the pattern in one
  // way: a link, no process id, no second number, another prefix, a plain file. The lines below
  // create them by index, so order matters.
  const std::string kept[] = {running,
                              "tmp/" + prefix + "999999999-2",
                              "tmp/" + prefix + "x-1",
                              "tmp/" + prefix + "999999999",
                              "tmp/kingsgate-other-999999999-1",
                              "tmp/" + prefix + "999999999-3"};
  fs::create_directory_symlink(fs::absolute("victim"), kept[1]);
  for (int i = 2; i < 5; ++i) fs::create_directories(kept[i]);
  WriteFile(kept[5], "a file of that name");

  EXPECT_EQ(RemoveLeftoverFolders("tmp", prefix.c_str()), 1);
  EXPECT_FALSE(fs::exists(gone));
  for (const std::string& path : kept) {
    // symlink_status looks at the entry itself, so the planted link is checked as a link and not
    // by way of the folder it leads to.
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
  }
  EXPECT_EQ(ReadFile("victim/kept.txt"), "the user's own");
  // A folder that does not exist counts as nothing to remove and is no error.
  EXPECT_EQ(RemoveLeftoverFolders("no-such-folder", prefix.c_str()), 0);
}

}  // namespace
