// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's save as text: a run written and read back whole, and every
// way a text is refused, by the problem and the line named; and the save's
// place, one file per world folder, in the save folder.
#include "adventure/adventure_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "console/shown_text.h"
#include "support/test_support.h"

namespace {

// The world folder written into the sample and handed back to the reader. The two must agree, or
// the text is refused as OtherWorld. The blank in the path shows that the world line is taken
// whole and not cut at its first blank.
constexpr char kWorld[] = "/games/kingsgate world";

// Many values here sit on the edge of what the reader takes, so a refusal case need only step one
// further: stat 65535, level 99, area 9, place 58 19 and 3 herbs read, while 65536, 100, 10, 59 or
// 20, and 4 are refused. kingFallen stays false from the empty initializer, so it differs from
// queenFallen and a mix-up of the two would show. Changing a value or the order of the fields
// means changing the refusal table too, which looks for these very words and line numbers.
RunRecord SampleRun() {
  RunRecord run{};
  // Three two-byte Shift-JIS characters. The literal is split before the C because C is a hex
  // digit, and \x83C would be read as one escape.
  std::strcpy(run.hero.name,
              "\x83J\x83"
              "C\x83g");  // カイト
  // The fourth stat is 0 and still reads back; it is only in the first that 0 is refused, as the
  // MaxHpZero case checks.
  const uint16_t stats[kStatCount] = {65535, 8, 6, 0, 3, 5};
  std::memcpy(run.hero.stats, stats, sizeof stats);
  run.hero.nextLevelExp = 4294967295u;
  run.hero.exp = 123456;
  run.hero.level = 99;
  // Steps of 7000 give neighbouring entries different values, so entries shifted or swapped on the
  // way through the text would show.
  for (int i = 0; i < kHeroMiscCount; ++i) run.hero.misc[i] = static_cast<uint16_t>(i * 7000);
  run.hero.area = 9;
  run.hero.x = 58;
  run.hero.y = 19;
  run.queenFallen = true;
  run.gateOpen = true;
  // Filled by position: seed, difficulty, chase, foesComeBack. The false is the opposite of what a
  // first-format save reads as.
  run.settings = RunSettings{4294967295u, Difficulty::Hard, ChaseMode::Turns, false};
  // By position: seconds, won, fled, herbs used, defeats. Each value differs from the others, so a
  // swapped pair would be caught.
  run.tally = RunTally{4294967295u, 65535, 12, 3, 7};
  // The low 28 bits all set; the next line has a mixed pattern, where a shifted or dropped bit
  // would show.
  run.beaten = 0x0fffffffu;
  run.herbsTaken = 0x00a5a5a5u;
  run.herbs = 3;
  run.chance = 123456789u;
  return run;
}

// Writes the run for kWorld and cuts the string by the length the writer returns, not by a
// terminator. The tests build their good and broken texts from this.
std::string Text(const RunRecord& run) {
  char text[kSaveTextSize];
  const size_t length = WriteRunText(run, kWorld, text, sizeof text);
  return std::string(text, length);
}

TEST(SaveTextTest, ARunReadsBackWhole) {
  const RunRecord run = SampleRun();
  const std::string text = Text(run);
  // rfind from position 0 can match only at the start, so a result of 0 means that the text begins
  // with these two lines.
  EXPECT_EQ(text.rfind("kingsgate-adventure-save 2\nworld /games/kingsgate world\n", 0), 0u);
  RunRecord read;
  SaveRefusal refusal;
  ASSERT_TRUE(ReadRunText(text.data(), text.size(), kWorld, read, refusal)) << refusal.detail;
  EXPECT_STREQ(read.hero.name, run.hero.name);
  EXPECT_EQ(std::memcmp(read.hero.stats, run.hero.stats, sizeof run.hero.stats), 0);
  EXPECT_EQ(read.hero.nextLevelExp, run.hero.nextLevelExp);
  EXPECT_EQ(read.hero.exp, run.hero.exp);
  EXPECT_EQ(read.hero.level, run.hero.level);
  EXPECT_EQ(std::memcmp(read.hero.misc, run.hero.misc, sizeof run.hero.misc), 0);
  EXPECT_EQ(read.hero.area, 9);
  EXPECT_EQ(read.hero.x, 58);
  EXPECT_EQ(read.hero.y, 19);
  EXPECT_TRUE(read.queenFallen);
  EXPECT_FALSE(read.kingFallen);
  EXPECT_TRUE(read.gateOpen);
  EXPECT_EQ(read.settings.seed, 4294967295u);
  EXPECT_EQ(read.settings.difficulty, Difficulty::Hard);
  EXPECT_EQ(read.settings.chase, ChaseMode::Turns);
  EXPECT_FALSE(read.settings.foesComeBack);
  EXPECT_EQ(read.tally.seconds, 4294967295u);
  // The second round changes only foesComeBack and reads into the same record, which held false
  // from the first round. The checks after it therefore look at the second text, and still expect
  // the sample's other values.
  RunRecord back = run;
  back.settings.foesComeBack = true;
  const std::string again = Text(back);
  ASSERT_TRUE(ReadRunText(again.data(), again.size(), kWorld, read, refusal)) << refusal.detail;
  EXPECT_TRUE(read.settings.foesComeBack) << "a run whose foes return keeps them so";
  EXPECT_EQ(read.tally.won, 65535);
  EXPECT_EQ(read.tally.fled, 12);
  EXPECT_EQ(read.tally.herbsUsed, 3);
  EXPECT_EQ(read.tally.defeats, 7);
  EXPECT_EQ(read.beaten, 0x0fffffffu);
  EXPECT_EQ(read.herbsTaken, 0x00a5a5a5u);
  EXPECT_EQ(read.herbs, 3);
  EXPECT_EQ(read.chance, 123456789u);
}

// A save of the first format, which knew nothing of seeds, difficulties or
// beaten foes, is played as its rules were: normal difficulty, the chase in
// time, seed 0, and foes that come back; a field of the later format in it
// is none of its own.
TEST(SaveTextTest, AFirstFormatSaveReadsAsARunWhoseFoesComeBack) {
  std::string text = Text(SampleRun());
  // Seed and all that is written after it belong to the later format. The cut leaves 13 lines,
  // from the header to the gate.
  text = text.substr(0, text.find("seed "));
  text.replace(text.find("save 2"), 6, "save 1");
  RunRecord read;
  SaveRefusal refusal;
  ASSERT_TRUE(ReadRunText(text.data(), text.size(), kWorld, read, refusal)) << refusal.detail;
  // Experience and the Queen's fall stand before the cut and must survive; the settings, beaten
  // foes, herbs and tally after it must come out as the defaults below.
  EXPECT_EQ(read.hero.exp, 123456u);
  EXPECT_TRUE(read.queenFallen);
  EXPECT_EQ(read.settings.seed, 0u);
  EXPECT_EQ(read.settings.difficulty, Difficulty::Normal);
  EXPECT_EQ(read.settings.chase, ChaseMode::Time);
  EXPECT_TRUE(read.settings.foesComeBack);
  EXPECT_EQ(read.beaten, 0u);
  EXPECT_EQ(read.herbs, 0);
  EXPECT_EQ(read.tally.won, 0);

  const std::string later = text + "seed 5\n";
  EXPECT_FALSE(ReadRunText(later.data(), later.size(), kWorld, read, refusal));
  EXPECT_EQ(refusal.problem, SaveProblem::UnknownField);
  EXPECT_EQ(refusal.line, 14);
}

TEST(SaveTextTest, LinesEndingInCrLfAndFieldsInAnyOrderRead) {
  std::string text = Text(SampleRun());
  // The last two fields first, and every line break as CR LF.
  const size_t queen = text.find("queen");
  // The header keeps its place as the first line. The part from the queen line to the end comes
  // next, and the lines from world to place go last.
  text = text.substr(0, text.find('\n') + 1) + text.substr(queen) +
         text.substr(text.find('\n') + 1, queen - text.find('\n') - 1);
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  RunRecord read;
  SaveRefusal refusal;
  EXPECT_TRUE(ReadRunText(crlf.data(), crlf.size(), kWorld, read, refusal)) << refusal.detail;
}

struct RefusalCase {
  const char* name;
  const char* from;  // replaced in the sample's text...
  const char* to;    // ...by this
  SaveProblem problem;
  int line;
};

// Replaces the first `from` in the sample's text; an empty `from` gives `to`
// as the whole text.
std::string Broken(const RefusalCase& c) {
  std::string text = Text(SampleRun());
  // Needed before the search: find matches an empty string at position 0, and the replacement
  // would then be put in front of the sample instead of standing alone.
  if (c.from[0] == '\0') return c.to;
  const size_t at = text.find(c.from);
  // If the words are not found, the sample comes back unspoilt and reads well, so the test fails
  // rather than passing on a case that changed nothing.
  return at == std::string::npos ? text : text.replace(at, std::strlen(c.from), c.to);
}

class SaveRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SaveRefusalTest, NamesTheProblemAndTheLine) {
  const RefusalCase& c = GetParam();
  const std::string text = Broken(c);
  RunRecord read;
  SaveRefusal refusal;
  // Expectations rather than assertions, so a failing case still reports the problem, the line and
  // the detail together.
  EXPECT_FALSE(ReadRunText(text.data(), text.size(), kWorld, read, refusal)) << text;
  EXPECT_EQ(refusal.problem, c.problem) << refusal.detail;
  EXPECT_EQ(refusal.line, c.line) << refusal.detail;
  EXPECT_NE(refusal.detail[0], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusalTest,
    ::testing::Values(
        RefusalCase{"Empty", "", "", SaveProblem::Empty, 0},
        RefusalCase{"Garbage", "", "\x89PNG\r\n\x1a\n", SaveProblem::NotASave, 1},
        RefusalCase{"AnotherProgramsFile", "kingsgate-adventure-save", "kingsgate-other-save",
                    SaveProblem::NotASave, 1},
        RefusalCase{"NewerFormat", "save 2\n", "save 3\n", SaveProblem::NewerFormat, 1},
        RefusalCase{"FormatZero", "save 2\n", "save 0\n", SaveProblem::NotASave, 1},
        RefusalCase{"AnotherWorld", "world /games/kingsgate world", "world /games/other",
                    SaveProblem::OtherWorld, 2},
        RefusalCase{"CutShort", "area 9\nplace 58 19\nqueen fallen\nking standing\ngate open\n",
                    "area 9\npla", SaveProblem::UnknownField, 10},
        RefusalCase{"CutAtALineBreak", "place 58 19\nqueen fallen\nking standing\ngate open\n", "",
                    SaveProblem::MissingField, 0},
        RefusalCase{"MaxHpMinusOne", "stats 65535", "stats -1", SaveProblem::BadField, 4},
        RefusalCase{"MaxHpZero", "stats 65535", "stats 0", SaveProblem::BadField, 4},
        RefusalCase{"AStatPastItsField", "stats 65535", "stats 65536", SaveProblem::BadField, 4},
        RefusalCase{"FiveStats", "stats 65535 8 6 0 3 5", "stats 65535 8 6 0 3",
                    SaveProblem::BadField, 4},
        RefusalCase{"SevenStats", "stats 65535 8 6 0 3 5", "stats 65535 8 6 0 3 5 1",
                    SaveProblem::BadField, 4},
        RefusalCase{"TwoBlanks", "stats 65535 8", "stats 65535  8", SaveProblem::BadField, 4},
        RefusalCase{"ExpPast32Bits", "exp 123456", "exp 4294967296", SaveProblem::BadField, 6},
        RefusalCase{"ElevenDigits", "exp 123456", "exp 00000000001", SaveProblem::BadField, 6},
        RefusalCase{"ASign", "exp 123456", "exp +123456", SaveProblem::BadField, 6},
        RefusalCase{"LevelZero", "level 99", "level 0", SaveProblem::BadField, 7},
        RefusalCase{"LevelHundred", "level 99", "level 100", SaveProblem::BadField, 7},
        RefusalCase{"AreaTen", "area 9", "area 10", SaveProblem::BadField, 9},
        RefusalCase{"PastTheWindow", "place 58 19", "place 59 19", SaveProblem::BadField, 10},
        RefusalCase{"BelowTheWindow", "place 58 19", "place 58 20", SaveProblem::BadField, 10},
        RefusalCase{"NoName",
                    "name \x83J\x83"
                    "C\x83g",
                    "name", SaveProblem::BadField, 3},
        RefusalCase{"ANameTooLong",
                    "name \x83J\x83"
                    "C\x83g",
                    "name ABCDEFGHIJKLMNOP", SaveProblem::BadField, 3},
        RefusalCase{"ABlankInTheName",
                    "name \x83J\x83"
                    "C\x83g",
                    "name A B", SaveProblem::BadField, 3},
        RefusalCase{"AHalfCharacter",
                    "name \x83J\x83"
                    "C\x83g",
                    "name AB\x83", SaveProblem::BadField, 3},
        RefusalCase{"NeitherWord", "queen fallen", "queen dead", SaveProblem::BadField, 11},
        RefusalCase{"ATwiceGivenField", "gate open\n", "gate open\nlevel 3\n",
                    SaveProblem::BadField, 14},
        RefusalCase{"AnUnknownField", "gate open\n", "gate open\ngold 100\n",
                    SaveProblem::UnknownField, 14},
        RefusalCase{"SeedPast32Bits", "seed 4294967295", "seed 4294967296", SaveProblem::BadField,
                    14},
        RefusalCase{"NoSuchDifficulty", "difficulty hard", "difficulty medium",
                    SaveProblem::BadField, 15},
        RefusalCase{"NoSuchChase", "chase turns", "chase walk", SaveProblem::BadField, 16},
        RefusalCase{"NeitherFoesWord", "foes stay", "foes die", SaveProblem::BadField, 17},
        RefusalCase{"MoreHerbsThanCarried", "herbs 3", "herbs 4", SaveProblem::BadField, 20},
        RefusalCase{"WinsPast16Bits", "won 65535", "won 65536", SaveProblem::BadField, 23},
        RefusalCase{"NoDefeatsField", "defeats 7\n", "", SaveProblem::MissingField, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether `text` reaches a terminal as text: no control but the line break
// that ends it, no DEL, no C1, nothing that is no UTF-8.
bool OnlyText(const std::string& text) {
  // The closing line break is taken off before ShowText and put back after it, since it is the one
  // control allowed. A text that ShowText has to change differs from the original, and so fails.
  if (text.empty() || text.back() != '\n') return false;
  return ShowText(text.substr(0, text.size() - 1)) + "\n" == text;
}

// A save made to take over the terminal: its one line on standard error
// shows the file's bytes, and the paths', as escapes.
TEST(SaveRefusalNoteTest, ShowsNoByteATerminalActsOn) {
  // Holds a title sequence, a colour sequence, the control U+009B both as UTF-8 and as a bare
  // byte, DEL, and FF, which is never valid in UTF-8. The literal is split after each 9b where a
  // digit follows, or the digit would join the escape.
  const std::string attack =
      "\x1b]0;PWNED\x07\x1b[31;41m\xc2\x9b"
      "2J\x9b"
      "0m\x7f\xff";
  struct Case {
    const char* name;
    std::string text;
    // Null where the wording is not compared; the note made from it is still checked.
    const char* detail;  // what the note says of it
  } cases[] = {
      {"in the first line", "kingsgate-adventure-save 1" + attack + "\n", "not an adventure save"},
      {"a control byte for a field's name", "kingsgate-adventure-save 1\n\x01", "no field '\\x01'"},
      {"in a field's name", "kingsgate-adventure-save 1\n" + attack + " 1\n",
       "no field '\\x1B]0;PWNED\\x07\\x1B[31;41m\\xC2\\x9B2J\\x9B0m\\x7F\\xFF'"},
      {"in every field's value",
       "kingsgate-adventure-save 1\nworld " + attack + "\nname " + attack + "\nstats " + attack +
           "\n",
       "'world' is not this world's folder"},
      {"in a field's name past the room for it",
       "kingsgate-adventure-save 1\n" + attack + attack + attack + attack + " 1\n", nullptr},
  };
  // The path carries the same bytes, so the note has to escape the file's name and the set-aside
  // name as well as the detail.
  const std::string file = "/state/kingsgate/" + attack + ".save";
  const std::string aside = file + ".refused-1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunRecord read;
    SaveRefusal refusal;
    ASSERT_FALSE(ReadRunText(c.text.data(), c.text.size(), kWorld, read, refusal));
    if (c.detail != nullptr) {
      EXPECT_STREQ(refusal.detail, c.detail);
    }
    char note[8192];
    const size_t length = FormRefusalNote(refusal, file.c_str(), aside.c_str(), note, sizeof note);
    EXPECT_TRUE(OnlyText(std::string(note, length))) << note;
    EXPECT_NE(std::string(note).find("/state/kingsgate/\\x1B]0;PWNED\\x07"), std::string::npos)
        << note;
    // The note again, with no set-aside name. The buffer is refilled before the string copies it,
    // because arguments are evaluated before the constructor runs.
    EXPECT_TRUE(OnlyText(
        std::string(note, FormRefusalNote(refusal, file.c_str(), nullptr, note, sizeof note))))
        << note;
  }
}

// A save that could not be written is said as one line: its file shown as a
// terminal may be shown it, and the system's reason.
TEST(SaveFailureNoteTest, NamesTheFileShownAndTheReason) {
  const std::string file = "/state/kingsgate/\x1b]0;PWNED\x07.save";
  char note[1024];
  // The call fills the buffer and returns the length; only then does the string copy from it.
  std::string line(note,
                   FormSaveFailureNote(file.c_str(), "No space left on device", note, sizeof note));
  EXPECT_EQ(line,
            "kingsgate: /state/kingsgate/\\x1B]0;PWNED\\x07.save: could not save: No space left "
            "on device\n");
  EXPECT_TRUE(OnlyText(line));
  line.assign(note, FormSaveFailureNote("", "no folder for saves is known", note, sizeof note));
  // With no folder known, the line has no path part and the reason follows directly.
  EXPECT_EQ(line, "kingsgate: could not save: no folder for saves is known\n");
}

class SavePlaceTest : public test::GameTest {};

TEST_F(SavePlaceTest, OneFilePerWorldFolderInTheSaveFolder) {
  SavePlace here;
  FindSavePlace(here);
  ASSERT_TRUE(here.known);
  EXPECT_EQ(std::filesystem::path(here.world), std::filesystem::current_path());
  EXPECT_EQ(std::filesystem::path(here.folder), scratch_ / "state");
  const std::string name = std::filesystem::path(here.file).filename().string();
  // The name starts with at most the first 32 characters of the world folder's own name, then a
  // dash.
  EXPECT_EQ(name.rfind(scratch_.filename().string().substr(0, 32) + "-", 0), 0u) << name;
  // Counted from the last dash, since the folder's name may hold dashes too: the dash, 16
  // characters and ".save" make 22.
  EXPECT_EQ(name.size() - name.rfind('-'), 1 + 16 + std::strlen(".save")) << name;

  std::filesystem::create_directory("other");
  std::filesystem::current_path("other");
  SavePlace other;
  FindSavePlace(other);
  // Both worlds share a save folder, so their files must differ in name or one run would overwrite
  // the other.
  EXPECT_NE(std::string(other.file), here.file);
  // The working directory belongs to the whole process, so the change would outlast this test.
  std::filesystem::current_path(scratch_);
}

TEST_F(SavePlaceTest, SavingMakesTheFolderAndReadsBack) {
  SavePlace place;
  FindSavePlace(place);
  RunRecord read;
  SaveRefusal refusal;
  // No file yet is an answer of its own, None, and not a refusal.
  EXPECT_EQ(LoadRun(place, read, refusal), SaveLoad::None);
  const RunRecord run = SampleRun();
  char reason[kFileErrorSize] = "";
  ASSERT_TRUE(SaveRun(place, run, reason)) << reason;
  ASSERT_EQ(LoadRun(place, read, refusal), SaveLoad::Loaded) << refusal.detail;
  EXPECT_EQ(read.hero.exp, run.hero.exp);

  char aside[kSavePathSize];
  ASSERT_TRUE(SetSaveAside(place, aside));
  EXPECT_EQ(std::string(aside), std::string(place.file) + ".refused-1");
  // None again shows that the save was moved away, not copied. That frees its name for the next
  // save, which is set aside under the next number.
  EXPECT_EQ(LoadRun(place, read, refusal), SaveLoad::None);
  ASSERT_TRUE(SaveRun(place, run, reason)) << reason;
  ASSERT_TRUE(SetSaveAside(place, aside));
  EXPECT_EQ(std::string(aside), std::string(place.file) + ".refused-2") << "never over the first";
}

TEST_F(SavePlaceTest, ALongFileIsNoSave) {
  SavePlace place;
  FindSavePlace(place);
  // Nothing has been saved here, so the folder that SaveRun would make has to be made by hand
  // before the file is written.
  std::filesystem::create_directories(place.folder);
  // One byte more than kSaveTextSize. The content is no save either, so the check below also shows
  // that the length is what gets reported.
  WriteFile(place.file, std::string(kSaveTextSize + 1, 'x'));
  RunRecord read;
  SaveRefusal refusal;
  EXPECT_EQ(LoadRun(place, read, refusal), SaveLoad::Refused);
  EXPECT_EQ(refusal.problem, SaveProblem::TooLong);
}

}  // namespace
