// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A world or sources from a stranger, with links, FIFOs and devices where
// files belong, and targets with links in them: build, check and try change
// nothing outside the target (the whole scratch home compared byte for byte
// before and after), refuse before they write, and name what they refused.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "console/shown_text.h"
#include "support/test_support.h"
#include "worldtool/world_build.h"
#include "worldtool/world_check.h"
#include "worldtool/world_try.h"

namespace {

namespace fs = std::filesystem;

// The source path comes from the build as a macro, while the three below are relative to the
// working directory. The expected messages spell out those short relative paths, so changing one
// means changing the table too.
constexpr char kSources[] = KINGSGATE_SOURCE_DIR "/tools/world-source";
constexpr char kSource[] = "home/evil/src";
constexpr char kWorld[] = "home/evil/world";
constexpr char kTarget[] = "home/built";

// What stands at every path below `root`, links not followed: the kind, the
// permission bits, and a file's bytes or a link's text.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  // By default this iterator does not descend into linked folders, so a link to a parent or to
  // itself cannot make the walk run on or leave `root`.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    struct stat info;
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    // st_mode holds the kind and the permission bits in one number, so a regular file of mode 0644
    // gives 33188. Times are left out, so merely reading a file does not count as a change.
    std::string what = std::to_string(info.st_mode);
    // Only a regular file is opened. Opening a FIFO to read would wait for a writer that never
    // comes.
    if (S_ISREG(info.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      what += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    if (S_ISLNK(info.st_mode)) what += " -> " + fs::read_symlink(path).string();
    // The relative path is worked out from the text alone, without resolving links, so a link
    // keeps its own name as the key.
    entries[path.lexically_relative(root).string()] = what;
  }
  return entries;
}

// The entries that differ between two snapshots, outside `except` (a path
// and what lies below it).
std::string Changes(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after, const std::string& except) {
  // The added slash makes the match end at a path step: with `except` as "built", "built/a.txt" is
  // left out but "built2" still counts. An empty `except` leaves nothing out.
  const auto outside = [&](const std::string& path) {
    return except.empty() || (path != except && path.rfind(except + "/", 0) != 0);
  };
  std::string changes;
  for (const auto& [path, what] : before) {
    const auto found = after.find(path);
    if (outside(path) && (found == after.end() || found->second != what)) changes += path + " ";
  }
  // The first loop finds what was removed or altered; only this second one can find paths that did
  // not exist before.
  for (const auto& [path, what] : after) {
    if (outside(path) && before.count(path) == 0) changes += path + " (new) ";
  }
  return changes;
}

// Something that is no regular file, never to be opened: a device where the
// system lets one be made, else a socket.
void MakeDevice(const std::string& path) {
  fs::remove(path);
  // mknod for a device usually needs privileges, so an ordinary user's run goes on to the socket
  // below. Either way the path then holds something that is no regular file.
  if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
  // runs on.
  ASSERT_GE(fd, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // sun_path is a short fixed array. The strict comparison leaves room for the closing zero, so
  // the name is not cut and the socket lands at the path asked for.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Closing the descriptor does not remove the name that bind made, so the socket file stays for
  // the tool to meet.
  close(fd);
}

void Fifo(const std::string& path) {
  // mkfifo fails on a name that exists, so the shipped file has to go first.
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}

// `to` is stored as written and is resolved from the folder that holds the link, not from the
// working directory. Whatever stood at `path` goes first, a whole folder included; remove_all
// deletes a link itself and not what it leads to.
void Link(const std::string& to, const std::string& path) {
  fs::remove_all(path);
  fs::create_symlink(to, path);
}

// Points TMPDIR into the scratch home for the length of a test, so temporary folders made by way
// of it fall within what Snapshot compares, and puts the old value back afterwards.
class HostileWorldTest : public test::GameTest {
 protected:
  void SetUp() override {
    test::GameTest::SetUp();
    // The value is copied into a string because the pointer from getenv may no longer hold once
    // setenv has run.
    if (const char* old = getenv("TMPDIR")) oldTmp_ = old;
    fs::create_directories("home/tmp");
    setenv("TMPDIR", fs::absolute("home/tmp").c_str(), 1);
  }
  void TearDown() override {
    if (oldTmp_) {
      setenv("TMPDIR", oldTmp_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    test::GameTest::TearDown();
  }

 private:
  // Empty when TMPDIR was not set at all, which TearDown restores by unsetting it; a TMPDIR set to
  // an empty text is kept apart from that.
  std::optional<std::string> oldTmp_;
};

TEST_F(HostileWorldTest, NothingOutsideTheTargetChangesAndTheRefusalNamesThePath) {
  struct Case {
    const char* name;
    // Runs after the good sources and the shipped world are copied in and before the first
    // snapshot, so the planted entries are not counted as changes.
    std::function<void()> plant;
    // What each command says, and its status; a null text leaves the
    // command out of the row, an empty one expects no refusal.
    const char* build;
    int buildStatus;
    const char* check;
    int checkStatus;
    // A part of what try says, with no status beside it because each row that runs try expects
    // kExitErrors. Rows with null skip the command.
    const char* tried;
  } cases[] = {
      {"a link to a file outside",
       [] {
         // Both links reach home/.bashrc. From home/evil/src two steps up are enough; the second
         // link sits one folder deeper, in Hero_Info, and needs three.
         Link("../../.bashrc", "home/evil/src/extra.txt");
         Link("../../../.bashrc", "home/evil/world/Hero_Info/Hero_Status_Info.txt");
       },
       "home/evil/src/extra.txt:1:1: error: a link to '../../.bashrc', which leads out of the "
       "source folder home/evil/src",
       kExitErrors,
       "home/evil/world/Hero_Info/Hero_Status_Info.txt:1:1: error: a link to '../../../.bashrc', "
       "which leads out of the world folder home/evil/world",
       kExitErrors, "home/evil/src/extra.txt:1:1: error: a link to '../../.bashrc'"},
      {"a link to a folder outside",
       [] {
         // The folder outside holds real copies of the files, so the refusal can only come from
         // where the link leads and not from a file that is missing.
         fs::create_directories("home/victim");
         fs::copy("home/evil/src/Enemy_Info", "home/victim/Enemy_Info");
         Link("../../victim/Enemy_Info", "home/evil/src/Enemy_Info");
         Link("../../victim/Enemy_Info", "home/evil/world/Enemy_Info");
       },
       "home/evil/src/Enemy_Info/Pawn_Status_Info.txt:1:1: error: home/evil/src/Enemy_Info is a "
       "link to '../../victim/Enemy_Info', which leads out of the source folder",
       kExitErrors,
       "home/evil/world/Enemy_Info/Pawn_Status_Info.txt:1:1: error: home/evil/world/Enemy_Info "
       "is a link to '../../victim/Enemy_Info', which leads out of the world folder",
       kExitErrors, "home/evil/src/Enemy_Info is a link to '../../victim/Enemy_Info'"},
      {"a link inside the folder, read as what it leads to",
       [] {
         // The file moves one folder up and a link takes its old place, so the path still reads as
         // before without leaving the folder.
         fs::rename("home/evil/src/Abilities/Flame.txt", "home/evil/src/Flame.txt");
         Link("../Flame.txt", "home/evil/src/Abilities/Flame.txt");
         fs::rename("home/evil/world/Abilities/Flame.txt", "home/evil/world/Flame.txt");
         Link("../Flame.txt", "home/evil/world/Abilities/Flame.txt");
       },
       "", kExitClean, "", kExitClean, nullptr},
      {"a link loop",
       [] {
         Link("loop.txt", "home/evil/src/loop.txt");
         Link("Flame.txt", "home/evil/world/Abilities/Flame.txt");
       },
       "home/evil/src/loop.txt:1:1: error: a link in a loop", kExitErrors,
       "home/evil/world/Abilities/Flame.txt:1:1: error: a link in a loop", kExitErrors,
       "home/evil/src/loop.txt:1:1: error: a link in a loop"},
      {"a target folder that is a link",
       [] {
         // Two different roles are tried here: build must refuse a target that is a link, while
         // check accepts a world folder that is itself a link, to home/real-world.
         fs::create_directory("home/victim");
         fs::create_directory_symlink("victim", kTarget);
         fs::rename(kWorld, "home/real-world");
         fs::create_directory_symlink("../real-world", kWorld);
       },
       "kingsgate-world: cannot write into home/built: it is a link, which the world tool does "
       "not write through",
       kExitUsage, "", kExitClean, nullptr},
      {"a target subfolder that is a link",
       [] {
         // The target is a real folder and only Hero_Info in it is a link. As a refused build may
         // change nothing, no other file may have been written into home/built by then.
         fs::create_directories("home/victim");
         fs::create_directories(kTarget);
         fs::create_directory_symlink("../victim", std::string(kTarget) + "/Hero_Info");
         Link("../../victim", "home/evil/world/Hero_Info");
       },
       "kingsgate-world: cannot write home/built/Hero_Info/Hero_Status_Info.txt: "
       "home/built/Hero_Info is a link, which the world tool does not write through",
       kExitUsage,
       "home/evil/world/Hero_Info/Hero_Status_Info.txt:1:1: error: home/evil/world/Hero_Info is "
       "a link to '../../victim', which leads out of the world folder",
       kExitErrors, nullptr},
      {"a dangling link",
       [] {
         Link("gone.txt", "home/evil/src/Abilities/Flame.txt");
         Link("gone.txt", "home/evil/world/Abilities/Flame.txt");
       },
       "home/evil/src/Abilities/Flame.txt:1:1: error: a link to 'gone.txt', which leads to "
       "nothing",
       kExitErrors,
       "home/evil/world/Abilities/Flame.txt:1:1: error: a link to 'gone.txt', which leads to "
       "nothing",
       kExitErrors, "home/evil/src/Abilities/Flame.txt:1:1: error: a link to 'gone.txt'"},
      {"names with .. that stay inside",
       [] {
         // These names begin with dots but are ordinary file names. A test for a leading ".." in
         // place of a whole ".." step would refuse them.
         WriteFile("home/evil/src/..txt", "two dots\n");
         WriteFile("home/evil/src/map_form/...txt", "three dots\n");
         WriteFile("home/evil/world/..txt", "two dots\n");
       },
       "", kExitClean, "", kExitClean, nullptr},
      {"a link whose .. climbs out",
       [] {
         // From Hero_Info the steps go to src, back into Hero_Info, then up through src and evil
         // to home. The detour through a folder inside must not hide that the end lies outside.
         Link("../Hero_Info/../../../.bashrc", "home/evil/src/Hero_Info/Hero_Status_Info.txt");
         Link("../Hero_Info/../../../.bashrc", "home/evil/world/Hero_Info/Hero_Status_Info.txt");
       },
       "home/evil/src/Hero_Info/Hero_Status_Info.txt:1:1: error: a link to "
       "'../Hero_Info/../../../.bashrc', which leads out of the source folder",
       kExitErrors,
       "home/evil/world/Hero_Info/Hero_Status_Info.txt:1:1: error: a link to "
       "'../Hero_Info/../../../.bashrc', which leads out of the world folder",
       kExitErrors, "home/evil/src/Hero_Info/Hero_Status_Info.txt:1:1: error: a link to"},
      {"a FIFO in the sources",
       [] {
         // Two FIFOs are planted because build is to report both in one run: the expected text
         // holds both lines, one right after the other.
         Fifo("home/evil/src/Abilities/Flame.txt");
         Fifo("home/evil/src/fifo.txt");
         Fifo("home/evil/world/Abilities/Flame.txt");
       },
       "home/evil/src/Abilities/Flame.txt:1:1: error: not a regular file\n"
       "home/evil/src/fifo.txt:1:1: error: not a regular file",
       kExitErrors, "home/evil/world/Abilities/Flame.txt:1:1: error: cannot be opened", kExitErrors,
       "home/evil/src/Abilities/Flame.txt:1:1: error: not a regular file"},
      {"a device in the sources",
       [] {
         MakeDevice("home/evil/src/Abilities/Flame.txt");
         MakeDevice("home/evil/world/Abilities/Flame.txt");
       },
       "home/evil/src/Abilities/Flame.txt:1:1: error: not a regular file", kExitErrors,
       "home/evil/world/Abilities/Flame.txt:1:1: error: cannot be opened", kExitErrors,
       "home/evil/src/Abilities/Flame.txt:1:1: error: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty home. This also removes the folder TMPDIR points to, which is
    // why home/tmp is made again at once.
    fs::remove_all("home");
    fs::create_directories("home/tmp");
    fs::create_directories("home/evil");
    WriteFile("home/.bashrc", "the user's own\n");
    WriteFile("home/evil/.bashrc", "echo PWNED\n");
    fs::copy(kSources, kSource, fs::copy_options::recursive);
    fs::copy(KINGSGATE_SHIPPED_WORLD_DIR, kWorld, fs::copy_options::recursive);
    c.plant();

    // The caller works out `changed` after the command has run, so this only compares. An empty
    // `expected` is found in any text, which leaves the status to carry that check.
    const auto expect = [&](const char* command, int got, int status, const std::string& said,
                            const char* expected, const std::string& changed) {
      SCOPED_TRACE(command);
      EXPECT_EQ(got, status) << said;
      EXPECT_NE(said.find(expected), std::string::npos) << said;
      EXPECT_EQ(ShowText(said, true), said) << "a byte the terminal acts on";
      EXPECT_EQ(changed, "");
    };
    std::string out;
    std::string err;
    // Keys are relative to home, so the target is exempted below as "built" and not as home/built.
    auto before = Snapshot("home");
    int status = RunBuild(kSource, kTarget, false, out, err);
    // A refused build writes nothing at all; one that goes ahead writes
    // only below its target.
    expect("build", status, c.buildStatus, out + err, c.build,
           Changes(before, Snapshot("home"), status == kExitClean ? "built" : ""));

    out.clear();
    err.clear();
    // Taken anew because a build that went ahead has left home/built behind, which must not be
    // counted against check.
    before = Snapshot("home");
    status = RunCheck({kWorld}, false, out, err);
    expect("check", status, c.checkStatus, out + err, c.check,
           Changes(before, Snapshot("home"), ""));

    if (c.tried == nullptr) continue;
    out.clear();
    err.clear();
    before = Snapshot("home");
    status = RunTry(kSource, false, false, out, err);
    // Try gets no exempted path, so a folder left behind in home/tmp fails the row as well.
    expect("try", status, kExitErrors, out + err, c.tried, Changes(before, Snapshot("home"), ""));
  }
}

}  // namespace
