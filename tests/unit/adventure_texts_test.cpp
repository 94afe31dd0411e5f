// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's text tables: every text there in every language, English
// in ASCII, every pattern's pieces in place, and every text within the
// columns its place on the screen gives it, with the shipped world's names.
#include "adventure/adventure_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_view.h"
#include "console/shift_jis.h"
#include "frame/game_state.h"

namespace {

// These tests look at the language tables in two ways. AllTexts flattens a table into its
// pointers, which serves to find missing or empty texts and English bytes outside printable ASCII.
// Fits instead builds the shown texts, filling patterns through Format with wide sample pieces,
// and pairs them with column limits; the fit test then compares lengths and asks HasBrace whether
// a piece was left unfilled. The last tests pin the pattern rules this relies on and the switching
// of the shared current language. A table must be listed here to be checked for presence and fit.
const AdventureTexts* const kTables[] = {&kEnglishTexts, &kJapaneseTexts};

// The table's texts in order: it holds nothing but text pointers.
std::vector<const char*> AllTexts(const AdventureTexts& texts) {
  // The cast below reads the struct as an array of pointers, so its size must be a whole number of
  // them.
  static_assert(sizeof(AdventureTexts) % sizeof(const char*) == 0);
  const auto* first = reinterpret_cast<const char* const*>(&texts);
  // The count comes from the struct's size, so a text added to the struct is covered without a
  // change here, and array members such as the abilities give one entry per element.
  return std::vector<const char*>(first, first + sizeof texts / sizeof(const char*));
}

// Runs a pattern through the game's own AddFormatted, so the tests measure what that function
// really builds. Pieces are numbered from 1 in the order given.
std::string Format(const char* pattern, std::initializer_list<const char*> pieces) {
  TextLine line;
  // AddFormatted appends, so the line has to be emptied before it.
  ClearText(line);
  AddFormatted(line, pattern, pieces);
  // The result is copied out by its length, so it outlives the local line.
  return std::string(line.bytes, line.length);
}

// Whether a brace stands in the text as a character of its own, not as the
// second byte of a double-byte character (ボ is 0x83 0x7B).
bool HasBrace(const std::string& text) {
  // The lead byte is tested first and its partner skipped. For 0x83 0x7B the loop steps over 0x7B,
  // while the '{' of a leftover "{3}" is reached and reported. A lead byte at the very end just
  // ends the loop.
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be passed on as
    // negative values.
    if (IsShiftJisLead(static_cast<uint8_t>(text[i]))) {
      ++i;
    } else if (text[i] == '{') {
      return true;
    }
  }
  return false;
}

// The longest names of the shipped world: the hero カイト, the foe ビショップ.
const char kHero[] =
    "\x83J\x83"
    "C\x83g";
// Five double-byte characters, so ten bytes and ten columns. The literal is split before the 'b'
// because a hex escape takes in every hex digit after it, and "\x83b" would be read as one escape.
const char kFoe[] =
    "\x83r\x83V\x83\x87\x83"
    "b\x83v";

// One measured text: the label shown when it fails, the finished text, and the most bytes it may
// have. Bytes can stand for columns because a double-byte character takes two of each.
struct Fit {
  const char* name;
  std::string text;
  int columns;
};

// Builds the list of texts to measure for one table. A text that is not entered here, alone or in
// a loop below, is not checked for width, so a new one needs its own entry with the limit of its
// place.
std::vector<Fit> Fits(const AdventureTexts& t) {
  std::string longestAbility;
  for (const char* ability : t.abilities) {
    // Length is counted in bytes, as the limits are; on a tie the earlier name stays.
    if (std::strlen(ability) > longestAbility.size()) longestAbility = ability;
  }
  // Numbers are given as strings of many digits, so the pattern is measured near its widest:
  // "65535" takes five columns where "7" would take one. Gate and save messages are joined with a
  // space because they are measured as one row.
  std::vector<Fit> fits = {
      {"appears", Format(t.appears, {kFoe}), kLogColumns},
      {"blocksTheWay", Format(t.blocksTheWay, {kFoe}), kLogColumns},
      {"strikes", Format(t.strikes, {kFoe, longestAbility.c_str()}), kLogColumns},
      {"damageDealt", Format(t.damageDealt, {kFoe, "999"}), kLogColumns},
      {"heroMissed", t.heroMissed, kLogColumns},
      {"damageTaken", Format(t.damageTaken, {kHero, "999"}), kLogColumns},
      {"foeMissed", t.foeMissed, kLogColumns},
      {"attackRose", Format(t.attackRose, {kHero}), kLogColumns},
      {"defenseRose", Format(t.defenseRose, {kHero}), kLogColumns},
      {"cannotRise", t.cannotRise, kLogColumns},
      {"attackBack", t.attackBack, kLogColumns},
      {"defenseBack", t.defenseBack, kLogColumns},
      {"runsAway", Format(t.runsAway, {kHero}), kLogColumns},
      {"escaped", t.escaped, kLogColumns},
      {"cutOff", t.cutOff, kLogColumns},
      {"noEscape", t.noEscape, kLogColumns},
      {"defeated", Format(t.defeated, {kFoe}), kLogColumns},
      {"expGained", Format(t.expGained, {"65535"}), kLogColumns},
      {"levelRose", Format(t.levelRose, {"99"}), kLogColumns},
      {"learned", Format(t.learned, {longestAbility.c_str()}), kLogColumns},
      {"healed", Format(t.healed, {"32767"}), kLogColumns},
      {"falls", Format(t.falls, {kHero}), kLogColumns},
      {"gameOver", t.gameOver, kScreenLineColumns},
      {"tryAgain", t.tryAgain, kScreenLineColumns},
      {"yes", t.yes, kChoiceColumns},
      {"no", t.no, kChoiceColumns},
      {"peace", t.peace, kScreenLineColumns},
      {"theEnd", t.theEnd, kScreenLineColumns},
      {"heroLevel", Format(t.heroLevel, {kHero, "99"}), kScreenLineColumns},
      {"pressAKey", t.pressAKey, kRowColumns},
      {"cursor", t.cursor, kCursorColumns},
      {"foeLine", Format(t.foeLine, {kFoe, "9999", "9999"}), kFoeLineColumns},
      {"whatNow", Format(t.whatNow, {kHero}), kRowColumns},
      {"statusRow", Format(t.statusRow, {kHero, "99", "9999", "9999", "99999"}), kRowColumns},
      {"walkHelp", t.walkHelp, kRowColumns},
      {"menuHelp", t.menuHelp, kRowColumns},
      {"abilityHelp", t.abilityHelp, kRowColumns},
      {"choiceHelp", t.choiceHelp, kRowColumns},
      {"yesNoHelp", t.yesNoHelp, kRowColumns},
      {"start", t.start, kRowColumns},
      {"gateOpened and saved", std::string(t.gateOpened) + " " + t.saved, kRowColumns},
      {"saveFailed", t.saveFailed, kRowColumns},
      {"quitAsk", t.quitAsk, kRowColumns},
      {"quitUnsaved", t.quitUnsaved, kRowColumns},
      {"missingData", Format(t.missingData, {"Enemy_Info"}), kRowColumns},
      {"waitKey", t.waitKey, kRowColumns},
      {"weakSpot", t.weakSpot, kLogColumns},
      {"heavyBlow", Format(t.heavyBlow, {kFoe}), kLogColumns},
      {"herbEaten", Format(t.herbEaten, {kHero, "32767"}), kLogColumns},
      {"noHerb", t.noHerb, kLogColumns},
      {"herbCommand", Format(t.herbCommand, {"3"}), kCommandColumns},
      {"walkHelpTurns", t.walkHelpTurns, kRowColumns},
      {"startGateOpen", t.startGateOpen, kRowColumns},
      {"herbTaken", Format(t.herbTaken, {"3", "3"}), kRowColumns},
      {"herbsFull", Format(t.herbsFull, {"3"}), kRowColumns},
      {"summaryTime", Format(t.summaryTime, {"99:59:59"}), kSummaryColumns},
      {"summaryBattles", Format(t.summaryBattles, {"65535", "65535"}), kSummaryColumns},
      {"summaryHerbs", Format(t.summaryHerbs, {"65535", "65535"}), kSummaryColumns},
      {"newBestFastest", t.newBestFastest, kSummaryColumns},
      {"newBestFewest", t.newBestFewest, kSummaryColumns},
      {"newBestBoth", t.newBestBoth, kSummaryColumns},
      {"logHelp", t.logHelp, kRowColumns},
      {"herbsHere", Format(t.herbsHere, {"24"}), kRowColumns},
  };
  // The longest of the names a pattern takes.
  const auto longest = [](const char* const* names, int count) {
    // Starts empty, so the first name that isn't empty replaces it; a count of zero gives an empty
    // string.
    std::string most;
    for (int i = 0; i < count; ++i) {
      if (std::strlen(names[i]) > most.size()) most = names[i];
    }
    return most;
  };
  // With the longest difficulty and the longest chase together in summaryRun, a shorter pair can't
  // be wider, so the other combinations need no entries.
  const std::string difficulty = longest(t.difficulties, kDifficultyCount);
  const std::string chase = longest(t.chases, kChaseModeCount);
  const std::vector<Fit> settings = {
      {"summaryRun", Format(t.summaryRun, {difficulty.c_str(), "4294967295", chase.c_str()}),
       kSummaryColumns},
      {"difficultyChoice", Format(t.difficultyChoice, {difficulty.c_str()}), kTitleOptionColumns},
      {"chaseChoice", Format(t.chaseChoice, {chase.c_str()}), kTitleOptionColumns},
      {"a difficulty", difficulty, kBestLabelColumns},
      {"newSeed", Format(t.newSeed, {"4294967295"}), kWindowLineColumns},
      {"bestRuns", t.bestRuns, kBestLabelColumns},
      {"bestFastest", t.bestFastest, kBestCellColumns},
      {"bestFewest", t.bestFewest, kBestCellColumns},
      {"bestTime", Format(t.bestTime, {"99:59:59", "999999"}), kBestCellColumns},
      {"bestDefeats", Format(t.bestDefeats, {"65535", "99:59:59"}), kBestCellColumns},
      {"bestNone", t.bestNone, kBestCellColumns},
      {"logTitle", t.logTitle, kWindowLineColumns},
      {"logEmpty", t.logEmpty, kWindowLineColumns},
  };
  fits.insert(fits.end(), settings.begin(), settings.end());
  const std::vector<Fit> window = {
      {"title", t.title, kWindowLineColumns},
      {"savedRun", Format(t.savedRun, {kHero, "99", "9"}), kWindowLineColumns},
      {"savedGateOpen", t.savedGateOpen, kWindowLineColumns},
      {"savedEnded", t.savedEnded, kWindowLineColumns},
      {"continueGame", t.continueGame, kCommandColumns},
      {"newGame", t.newGame, kCommandColumns},
      {"titleHelp", t.titleHelp, kRowColumns},
      {"saveUnreadable", t.saveUnreadable, kWindowLineColumns},
      {"saveDamaged", t.saveDamaged, kWindowLineColumns},
      {"saveNewer", t.saveNewer, kWindowLineColumns},
      {"saveOtherWorld", t.saveOtherWorld, kWindowLineColumns},
      {"saveDoesNotFit", t.saveDoesNotFit, kWindowLineColumns},
      {"setAside", t.setAside, kWindowLineColumns},
      {"savesOff", t.savesOff, kWindowLineColumns},
      {"paused", t.paused, kRowColumns},
      {"pausedHelp", t.pausedHelp, kRowColumns},
      {"helpTitle", t.helpTitle, kWindowLineColumns},
      {"helpBattle", t.helpBattle, kWindowLineColumns},
      {"helpSave", t.helpSave, kWindowLineColumns},
      {"helpNoSave", t.helpNoSave, kWindowLineColumns},
      {"helpBack", t.helpBack, kRowColumns},
  };
  fits.insert(fits.end(), window.begin(), window.end());
  for (const char* goal : t.helpGoal) {
    // Both marks are double-byte characters, so a goal line that uses the two is measured with
    // four columns of them.
    fits.push_back({"helpGoal", Format(goal, {"\x8d\x40", "\x89\xa4"}), kWindowLineColumns});
  }
  for (const char* keys : t.helpKeys) fits.push_back({"helpKeys", keys, kWindowLineColumns});
  for (const char* command : t.helpCommands) {
    // Every command line is offered two pieces of two digits each.
    fits.push_back({"helpCommands", Format(command, {"99", "99"}), kWindowLineColumns});
  }
  for (const char* command : t.commands) fits.push_back({"a command", command, kCommandColumns});
  // The names are measured alone here against the ability limit; above, the longest one is
  // measured again inside the strikes and learned messages.
  for (const char* ability : t.abilities) fits.push_back({"an ability", ability, kAbilityColumns});
  return fits;
}

TEST(AdventureTextsTest, EveryTableHasEveryText) {
  for (const AdventureTexts* table : kTables) {
    SCOPED_TRACE(table->code);
    const std::vector<const char*> texts = AllTexts(*table);
    for (size_t i = 0; i < texts.size(); ++i) {
      // This must be an ASSERT: it leaves the test at a null pointer, before the next line reads
      // through it. The index counts pointers from the start of the struct.
      ASSERT_NE(texts[i], nullptr) << "text " << i;
      EXPECT_NE(texts[i][0], '\0') << "text " << i;
    }
  }
}

TEST(AdventureTextsTest, EnglishIsAscii) {
  for (const char* text : AllTexts(kEnglishTexts)) {
    for (const char* c = text; *c != '\0'; ++c) {
      // Accepts 0x20 to 0x7e, so tabs and line breaks fail too. A byte from 0x80 up fails either
      // way: as a negative number where char is signed, as one above 0x7e where it isn't.
      EXPECT_TRUE(*c >= 0x20 && *c < 0x7f) << text;
    }
  }
}

TEST(AdventureTextsTest, EveryTextFitsItsPlace) {
  for (const AdventureTexts* table : kTables) {
    for (const Fit& fit : Fits(*table)) {
      SCOPED_TRACE(std::string(table->code) + " " + fit.name);
      // The size is cast to int to match the type of the limit; a text that fills its place
      // exactly passes.
      EXPECT_LE(static_cast<int>(fit.text.size()), fit.columns) << fit.text;
      // Width alone would miss this: a leftover "{3}" is only three columns and may well fit.
      EXPECT_FALSE(HasBrace(fit.text)) << "a piece left out: " << fit.text;
    }
  }
}

TEST(AdventureTextsTest, PatternsTakeTheirPiecesInTheLanguagesOrder) {
  // The numbers choose the pieces, not their place in the pattern: {2} takes "b" although it comes
  // first.
  EXPECT_EQ(Format("{2} before {1}", {"a", "b"}), "b before a");
  // A number without a piece, and a brace around something other than a number, stay as written.
  // HasBrace depends on this to notice a missing piece.
  EXPECT_EQ(Format("{3} stays, {x} too", {"a"}), "{3} stays, {x} too");
  // The second byte of a double-byte character may be a brace: 埋 is 0x96 0x7B.
  EXPECT_EQ(Format("\x96{1}}", {"x"}), "\x96{1}}");
  // Several second bytes here are ASCII characters such as '_' and '[', and they must come through
  // unchanged around the two pieces.
  EXPECT_EQ(Format(kJapaneseTexts.damageDealt, {"A", "8"}),
            "A\x82\xc9 8 \x82\xcc \x83_\x83\x81\x81[\x83W\x81I");
}

TEST(AdventureTextsTest, CodesNameTheLanguages) {
  // Starts as English, so the "ja" lookup has to write to it for the next check to pass, and "en"
  // then has to write it back.
  Language language = Language::English;
  EXPECT_TRUE(LanguageOfCode("ja", language));
  EXPECT_EQ(language, Language::Japanese);
  EXPECT_TRUE(LanguageOfCode("en", language));
  EXPECT_EQ(language, Language::English);
  // An unknown code and an empty one are both refused through the return value.
  EXPECT_FALSE(LanguageOfCode("fr", language));
  EXPECT_FALSE(LanguageOfCode("", language));
  SetAdventureLanguage(Language::Japanese);
  EXPECT_EQ(&Texts(), &kJapaneseTexts);
  // The language is part of the state that a reset clears, so English is current again afterwards.
  // Comparing addresses shows that Texts() hands out the table itself, not a copy.
  ResetGameState();
  EXPECT_EQ(&Texts(), &kEnglishTexts);
}

}  // namespace
