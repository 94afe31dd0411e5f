// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A world as an archive and as a link: the shipped world goes there and back
// byte for byte, and every archive or link a world never is gets refused
// with its sentence before anything is written.
#include "worldtool/world_archive.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "worldtool/world_check.h"
#include "worldtool/world_link.h"

namespace {

namespace fs = std::filesystem;

// A ustar header built by hand, so a test can make what the writer never does.
std::string RawHeader(const std::string& name, char type, size_t size,
                      const std::string& prefix = "") {
  // Starts as one block of zeros, and each field is laid over it with a text of the same length as
  // the part it replaces, so the header stays 512 bytes. The name must fit into its 100 bytes.
  std::string header(512, '\0');
  header.replace(0, name.size(), name);
  char octal[16];
  std::snprintf(octal, sizeof octal, "%07o", 0644);
  header.replace(100, 7, octal);
  header.replace(108, 7, "0000000");
  header.replace(116, 7, "0000000");
  // Sizes are written as eleven octal digits: 2000 becomes "00000003720". The twelfth byte of the
  // field stays zero and ends the number.
  std::snprintf(octal, sizeof octal, "%011lo", static_cast<unsigned long>(size));
  header.replace(124, 11, octal);
  header.replace(136, 11, "00000000000");
  header[156] = type;
  // The length is given because the text holds a zero byte, at which a string made from a plain
  // literal would end. The literal is split because "\000" would be read as one octal escape and
  // swallow the two digits.
  header.replace(257, 8,
                 std::string("ustar\0"
                             "00",
                             8));
  header.replace(345, prefix.size(), prefix);
  // The sum comes last, once the other fields stand. It counts the eight bytes of its own field as
  // blanks, as tar defines it, and takes bytes as unsigned, which matters for a name holding 0xFF.
  unsigned sum = 0;
  for (size_t i = 0; i < 512; ++i)
    sum += i >= 148 && i < 156 ? ' ' : static_cast<uint8_t>(header[i]);
  std::snprintf(octal, sizeof octal, "%06o", sum);
  header.replace(148, 6, octal);
  header[154] = '\0';
  header[155] = ' ';
  return header;
}

std::string Entry(const std::string& name, char type, const std::string& bytes,
                  const std::string& prefix = "") {
  std::string entry = RawHeader(name, type, bytes.size(), prefix) + bytes;
  // Fills the data up to whole blocks: 5 bytes get 507 zeros, 65537 get 511. The outer remainder
  // keeps 0 or 512 bytes from getting a whole extra block.
  entry.append((512 - bytes.size() % 512) % 512, '\0');
  return entry;
}

// Two blocks of zeros, the end mark of a tar archive. The length is explicit because a literal of
// zeros would give an empty string.
const std::string kEnd(1024, '\0');

// Packs in the order that reading undoes: the archive is deflated, then written as base64url. No
// checks are made, so a test can pack any bytes at all.
std::string LinkOf(const std::string& tar) {
  return "index.html#world=" + EncodeBase64Url(DeflateBytes(tar));
}

class WorldArchiveTest : public test::GameTest {
 protected:
  static std::vector<ArchivedFile> ShippedFiles() {
    std::vector<ArchivedFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(KINGSGATE_SHIPPED_WORLD_DIR)) {
      if (!entry.is_regular_file()) continue;
      // The path is made relative to the world and written with forward slashes, as names in the
      // archive are.
      files.push_back({fs::relative(entry.path(), KINGSGATE_SHIPPED_WORLD_DIR).generic_string(),
                       ReadFile(entry.path().string())});
    }
    // A directory walk has no fixed order. Sorting gives the same archive on each run and lets a
    // later test compare files index by index.
    std::sort(files.begin(), files.end(),
              [](const ArchivedFile& a, const ArchivedFile& b) { return a.path < b.path; });
    return files;
  }
};

TEST_F(WorldArchiveTest, ShippedWorldGoesToALinkAndBackByteForByte) {
  std::string out;
  std::string err;
  ASSERT_EQ(RunLink(KINGSGATE_SHIPPED_WORLD_DIR, true, "https://example.org/k/", out, err),
            kExitClean)
      << err;
  EXPECT_EQ(out.rfind("https://example.org/k/#world=", 0), 0u) << out;
  EXPECT_NE(out.find("&mode=adventure\n"), std::string::npos);
  // Takes what lies between the first '=' and the first '&', which is the packed world without the
  // mode that follows it.
  const std::string packed = out.substr(out.find("=") + 1, out.find('&') - out.find("=") - 1);
  EXPECT_EQ(packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     "0123456789-_"),
            std::string::npos)
      << "base64url, without padding";

  std::string opened;
  // The last character is the newline that the link command printed; it is cut off to leave the
  // bare link.
  ASSERT_EQ(RunOpen(out.substr(0, out.size() - 1), "back", opened, err), kExitClean) << err;
  EXPECT_EQ(opened,
            "back: 23 files from the link, which plays the adventure\nback: 0 errors, 0 "
            "warnings\n");
  size_t count = 0;
  for (const ArchivedFile& file : ShippedFiles()) {
    SCOPED_TRACE(file.path);
    EXPECT_EQ(ReadFile("back/" + file.path), file.bytes);
    ++count;
  }
  // Keeps the loop from passing on an empty or shortened list, and together with the "23 files"
  // message shows that no extra file came along.
  EXPECT_EQ(count, 23u);

  // The fragment alone, or without its '#', reads the same.
  WorldLink world;
  std::string why;
  const std::string fragment = out.substr(out.find('#'), out.size() - out.find('#') - 1);
  ASSERT_TRUE(ReadWorldLink(fragment, world, why)) << why;
  ASSERT_TRUE(ReadWorldLink(fragment.substr(1), world, why)) << why;
  EXPECT_TRUE(world.adventure);
  // The same `world` was filled twice, so 23 and not 46 shows that a read replaces what was there
  // before.
  EXPECT_EQ(world.files.size(), 23u);
}

// The archive of tools/build-web (GNU tar: "./" names, folder entries, its
// record padding) reads as the writer's own.
TEST_F(WorldArchiveTest, ArchivesOfOtherWritersRead) {
  const std::string tar =
      Entry("./", '5', "") + Entry("./map_form/", '5', "") + Entry("./map_form/map1/", '5', "") +
      Entry("./map_form/map1/1.txt", '0', "floor\r\n") +
      Entry("1.txt", '\0', "old", "map_form/map2") + kEnd + std::string(8192, '\0');
  std::vector<ArchivedFile> files;
  std::string why;
  ASSERT_TRUE(ReadWorldTar(tar, files, why)) << why;
  // Five entries go in and two files come out: folder entries are accepted but not handed on.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, "map_form/map1/1.txt");
  EXPECT_EQ(files[0].bytes, "floor\r\n");
  // The name "1.txt" came with "map_form/map2" in the prefix field, and the reader joins the two
  // with a slash. This entry also has a zero byte as its type, the old mark for a regular file.
  EXPECT_EQ(files[1].path, "map_form/map2/1.txt");

  std::vector<ArchivedFile> again;
  ASSERT_TRUE(ReadWorldTar(WriteWorldTar(files), again, why)) << why;
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].bytes, "old");
}

TEST_F(WorldArchiveTest, HostileLinksAreRefusedWithTheirSentence) {
  // A good entry that several rows build on, so what such a row adds or cuts is the only reason
  // left for a refusal.
  const std::string area = Entry("map_form/map1/1.txt", '0', "x");
  std::string many;
  // Running up to and including the limit makes one file more than is allowed: 65 where the
  // message speaks of 64. The folders below go one over in the same way.
  for (int i = 0; i <= kMostArchivedFiles; ++i) {
    many += Entry("map_form/" + std::to_string(i) + ".txt", '0', "x");
  }
  std::string deep;
  for (int i = 0; i <= kMostArchivedFolders; ++i)
    deep += Entry("d" + std::to_string(i) + "/", '5', "");
  std::string badSum = area;
  // 'M' is 32 less than 'm', so the sum over the header drops by 32 while the stored one stays.
  badSum[0] = 'M';  // the checksum no longer matches
  // Three MiB of zeros pack into a short link, so the limit on the link's length does not catch it
  // and the one on the unpacked size has to.
  const std::string bomb = EncodeBase64Url(DeflateBytes(std::string(3 << 20, '\0')));
  std::string cut = LinkOf(area + kEnd);
  // Six base64url characters carry 36 bits, more than four bytes, so the end of the packed data is
  // lost.
  cut.resize(cut.size() - 6);
  const std::string packed = DeflateBytes(area + kEnd);
  struct Case {
    const char* name;
    std::string link;
    // The whole sentence, compared exactly. Bytes appear in it as hex: the type 'x' as 0x78, '<'
    // as 0x3C and a backslash as 0x5C.
    const char* why;
  } cases[] = {
      {"garbage", "#world=$$$not*base64", "the link is damaged: its world= part is not base64url"},
      {"no world part", "index.html#mode=adventure",
       "the link holds no world: it has no world= part"},
      {"link longer than any world's", "#world=" + std::string(kMostLinkCharacters, 'A'),
       "the link is longer than any world's: it is refused"},
      {"cut short", cut, "the link is cut short: its packed data ends early"},
      {"not DEFLATE", "#world=" + EncodeBase64Url(std::string(64, '\xff')),
       "the link is damaged: its packed data does not unpack"},
      {"bytes after the packed data", "#world=" + EncodeBase64Url(packed + "junk"),
       "the link is damaged: it goes on after its packed data ends"},
      {"inflates to gigabytes", "#world=" + bomb,
       "the link unpacks to more than 1 MiB, more than any world: it is refused"},
      {"no ustar archive", LinkOf(std::string(600, 'a')),
       "the link holds no world archive: its data is no ustar archive"},
      {"damaged header", LinkOf(badSum + kEnd),
       "the world's archive is damaged: a header's checksum does not match"},
      {"archive without its end", LinkOf(area),
       "the world's archive is cut short: the link is not whole"},
      {"file cut short",
       LinkOf(RawHeader("map_form/map1/1.txt", '0', 2000) + std::string(512, 'x')),
       "the world's archive is cut short: the link is not whole"},
      {"junk after the end", LinkOf(area + kEnd + "junk"),
       "the world's archive is damaged: it goes on after its end"},
      {"climbing out", LinkOf(Entry("map_form/../../etc/passwd", '0', "x") + kEnd),
       "the archive names a file outside the world's folder (a path through ..)"},
      {"climbing through the prefix", LinkOf(Entry("passwd", '0', "x", "..") + kEnd),
       "the archive names a file outside the world's folder (a path through ..)"},
      {"path from the root", LinkOf(Entry("/etc/passwd", '0', "x") + kEnd),
       "the archive names a file outside the world's folder (a path from the root)"},
      {"symbolic link", LinkOf(Entry("map_form/map1/2.txt", '2', "") + kEnd),
       "the archive holds a link, which a world never has"},
      {"hard link", LinkOf(Entry("map_form/map1/2.txt", '1', "") + kEnd),
       "the archive holds a link, which a world never has"},
      {"character device", LinkOf(Entry("dev", '3', "") + kEnd),
       "the archive holds a device, which a world never has"},
      {"block device", LinkOf(Entry("dev", '4', "") + kEnd),
       "the archive holds a device, which a world never has"},
      {"pipe", LinkOf(Entry("fifo", '6', "") + kEnd),
       "the archive holds a pipe, which a world never has"},
      {"extended header", LinkOf(Entry("pax", 'x', "30 path=../../../etc/passwd\n") + kEnd),
       "the archive holds an entry of a kind a world never has (type 0x78)"},
      {"more files than a world has", LinkOf(many + kEnd),
       "the archive holds more than 64 files; a world has 23"},
      {"more folders than a world has", LinkOf(deep + kEnd),
       "the archive holds more than 16 folders; a world has 6"},
      {"file too large", LinkOf(Entry("map_form/big.txt", '0', std::string(65537, ' ')) + kEnd),
       "the archive holds a file of 65537 bytes; no world file is larger than 64 KiB"},
      {"escape byte in a name", LinkOf(Entry("map_form/\x1b[2J.txt", '0', "x") + kEnd),
       "the archive names a file with byte 0x1B, which no world file's name holds"},
      {"byte past ASCII in a name", LinkOf(Entry("map_form/\xff.txt", '0', "x") + kEnd),
       "the archive names a file with byte 0xFF, which no world file's name holds"},
      {"markup in a name", LinkOf(Entry("<img src=x>.txt", '0', "x") + kEnd),
       "the archive names a file with byte 0x3C, which no world file's name holds"},
      {"backslash in a name", LinkOf(Entry("..\\..\\x.txt", '0', "x") + kEnd),
       "the archive names a file with byte 0x5C, which no world file's name holds"},
      {"empty step", LinkOf(Entry("map_form//1.txt", '0', "x") + kEnd),
       "the archive names a file by a path with an empty or '.' step, which no world file has"},
      {"path too long", LinkOf(Entry(std::string(90, 'a'), '0', "x", std::string(20, 'b')) + kEnd),
       "the archive names a file with a path longer than 100 bytes, which no world file has"},
      {"one file twice", LinkOf(area + area + kEnd), "the archive holds one file twice"},
      {"file where a folder is",
       LinkOf(Entry("map_form", '0', "x") + Entry("map_form/map1/1.txt", '0', "x") + kEnd),
       "the archive holds a file and a folder of one name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldLink world;
    std::string why;
    EXPECT_FALSE(ReadWorldLink(c.link, world, why));
    EXPECT_EQ(why, c.why);
    // The command refuses it the same way, before making its folder.
    std::string out;
    std::string err;
    EXPECT_EQ(RunOpen(c.link, "opened", out, err), kExitUsage);
    EXPECT_EQ(err, "kingsgate-world: " + std::string(c.why) + "\n");
    // Also what the next row relies on: open refuses a folder that exists, so one left here would
    // change that row's message.
    EXPECT_FALSE(fs::exists("opened"));
  }
}

// Every cut of the shipped world's link and every bit flipped in what it
// packs either reads as a world within the rules or is refused with a
// sentence: nothing else (a crash, a path outside the folder) ever comes of it.
TEST_F(WorldArchiveTest, CutAndFlippedLinksAreRefusedOrStayWithinTheRules) {
  const std::vector<ArchivedFile> shipped = ShippedFiles();
  const std::string link = MakeWorldLink(shipped, false, "");
  // The least that any accepted world must keep to: limited count and sizes, and paths that are
  // not empty, do not start at the root and hold no "..". The last test is stricter than needed,
  // as it also turns down a name like "a..b".
  const auto within = [](const WorldLink& world) {
    if (world.files.size() > static_cast<size_t>(kMostArchivedFiles)) return false;
    for (const ArchivedFile& file : world.files) {
      if (file.bytes.size() > kMostArchivedFileBytes || file.path.empty() || file.path[0] == '/' ||
          file.path.find("..") != std::string::npos) {
        return false;
      }
    }
    return true;
  };
  // Covers each proper beginning of the link, from nothing at all to one character short of the
  // whole. Even that last one must be refused.
  for (size_t length = 0; length < link.size(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    WorldLink world;
    std::string why;
    EXPECT_FALSE(ReadWorldLink(link.substr(0, length), world, why));
    EXPECT_FALSE(why.empty());
  }
  std::string packed;
  ASSERT_TRUE(DecodeBase64Url(link.substr(link.find('=') + 1), packed));
  int refused = 0;
  // The first 1024 bits are flipped one by one, then every seventh to save time. As 7 and 8 share
  // no factor, the place within the byte keeps moving: bit 1024 is place 0, 1031 place 7, 1038
  // place 6.
  for (size_t bit = 0; bit < packed.size() * 8; bit += bit < 1024 ? 1 : 7) {
    std::string flipped = packed;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    WorldLink world;
    std::string why;
    if (ReadWorldLink("#world=" + EncodeBase64Url(flipped), world, why)) {
      EXPECT_TRUE(within(world)) << "bit " << bit;
    } else {
      EXPECT_FALSE(why.empty()) << "bit " << bit;
      ++refused;
    }
  }
  // Shows that flips are noticed at all; without it the loop would also pass if every damaged link
  // were read.
  EXPECT_GT(refused, 0);
  // In the archive itself a flipped bit of a header is caught by its
  // checksum, unless it only turns one blank of a number into another.
  const std::string tar = WriteWorldTar(shipped);
  // The division drops the remainder, so this rounds down to the start of the block: an offset of
  // 1600 would give 1536.
  const size_t header = tar.find("map_form/map1/1.txt") / 512 * 512;
  for (size_t bit = header * 8; bit < (header + 512) * 8; ++bit) {
    std::string flipped = tar;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    std::vector<ArchivedFile> files;
    std::string why;
    // A refusal is a good outcome here. Only a header that still reads goes on, and it must then
    // give the very same files.
    if (!ReadWorldTar(flipped, files, why)) continue;
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(files.size(), shipped.size()) << "header bit " << bit;
    for (size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(files[i].path, shipped[i].path) << "header bit " << bit;
      EXPECT_EQ(files[i].bytes, shipped[i].bytes) << "header bit " << bit;
    }
  }
}

TEST_F(WorldArchiveTest, OpenWritesOnlyANewFolderOfAWorld) {
  std::string out;
  std::string err;
  fs::create_directory("taken");
  WriteFile("taken/mine.txt", "the user's");
  const std::string link = MakeWorldLink(ShippedFiles(), false, "");
  EXPECT_EQ(RunOpen(link, "taken", out, err), kExitUsage);
  EXPECT_EQ(err,
            "kingsgate-world: cannot make the folder taken: it exists already; open writes a new "
            "folder\n");
  EXPECT_EQ(ReadFile("taken/mine.txt"), "the user's");

  err.clear();
  // A sound archive whose paths are all allowed, but without map_form/. It is refused for not
  // being a world, and its folder must not be left behind.
  const std::vector<ArchivedFile> notes = {{"notes/readme.txt", "hello"}};
  EXPECT_EQ(RunOpen(MakeWorldLink(notes, false, ""), "notes", out, err), kExitUsage);
  EXPECT_EQ(err, "kingsgate-world: the link holds no world (no map_form/)\n");
  EXPECT_FALSE(fs::exists("notes"));
}

TEST_F(WorldArchiveTest, WorldWithErrorsGetsNoLink) {
  fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
  // One missing area file is enough to turn a good world into one with errors.
  fs::remove("world/map_form/map1/5.txt");
  std::string out;
  std::string err;
  EXPECT_EQ(RunLink("world", false, kDefaultLinkPage, out, err), kExitErrors);
  // Nothing may be printed as output, so a script that reads the link from there gets an empty
  // text and not a link to a broken world.
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("world/map_form/map1/5.txt:1:1: error: cannot be opened"), std::string::npos)
      << err;
  EXPECT_NE(err.find("kingsgate-world: world has errors: no link is made\n"), std::string::npos);
}

}  // namespace
