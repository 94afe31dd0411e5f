// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Every text the adventure shows, in each language it speaks. One table per
// language, each in a file of its own (texts_en.cpp, texts_ja.cpp), in the
// bytes the screen takes: Shift_JIS, of which English uses only ASCII; a
// table with other characters writes them as text and lets the build make
// their Shift_JIS (console/cp932_text.h). A new language is a new table and
// one row in the list of tables.
//
// A text that a name or a number joins is a pattern: {1}, {2} ... stand where
// the pieces go, in whatever order the language puts them (AddFormatted).
// Names the world gives (the hero's, the foes', their symbols) come in as the
// world has them.
#pragma once

#include "adventure/adventure_state.h"
#include "characters/abilities.h"

enum class Language : int8_t { English, Japanese };
constexpr int kLanguageCount = 2;

// The battle menu: abilities, attack up, defense up, herb, flee.
constexpr int kCommandCount = 5;

// The columns each place on the screen gives a text, names and numbers put in:
// a longer text is cut there. A double-byte character takes two.
constexpr int kLogColumns = 46;          // a line of the battle log
constexpr int kFoeLineColumns = 44;      // the foe and its hit points
constexpr int kScreenLineColumns = 40;   // a line of the game-over and ending screens
constexpr int kSummaryColumns = 46;      // a line of the ending's summary
constexpr int kChoiceColumns = 8;        // yes and no on the game-over screen
constexpr int kCommandColumns = 16;      // a command of the battle menu
constexpr int kAbilityColumns = 20;      // an ability of the ability list
constexpr int kCursorColumns = 2;        // the menus' cursor
constexpr int kRowColumns = 60;          // a row below the window
constexpr int kWindowLineColumns = 56;   // a line of the title, over the window
constexpr int kBestLabelColumns = 12;    // a difficulty in the title's best runs
constexpr int kBestCellColumns = 20;     // a record there
constexpr int kTitleOptionColumns = 30;  // a setting among the title's choices

struct AdventureTexts {
  const char* code;  // the language's ISO 639 code, as locales and --lang name it

  // ---- Battle: the foe, the turn and what each side does (the log)
  const char* appears;       // {1} the foe
  const char* blocksTheWay;  // {1} the Queen or the King
  const char* whatNow;       // {1} the hero; on the message row
  const char* strikes;       // {1} who strikes, {2} the ability
  const char* damageDealt;   // {1} the foe, {2} the damage
  const char* heroMissed;
  const char* damageTaken;  // {1} the hero, {2} the damage
  const char* foeMissed;
  const char* attackRose;   // {1} the hero
  const char* defenseRose;  // {1} the hero
  const char* cannotRise;
  const char* attackBack;
  const char* defenseBack;
  const char* runsAway;  // {1} the hero
  const char* escaped;   // also on the message row after the battle
  const char* cutOff;
  const char* noEscape;
  const char* weakSpot;   // after the damage dealt: the ability found the foe's weak spot
  const char* heavyBlow;  // {1} the foe, before its strike
  const char* herbEaten;  // {1} the hero, {2} the hit points
  const char* noHerb;

  // ---- Battle: winning, growing and losing
  const char* defeated;   // {1} the foe; also the first line of the ending
  const char* expGained;  // {1} the experience
  const char* levelRose;  // {1} the new level
  const char* learned;    // {1} the ability
  const char* healed;     // {1} the hit points
  const char* falls;      // {1} the hero
  const char* gameOver;   // the game-over screen
  const char* tryAgain;
  const char* yes;
  const char* no;

  // ---- The ending
  const char* peace;
  const char* theEnd;
  const char* heroLevel;  // {1} the hero, {2} the level
  const char* pressAKey;  // on the message row
  // The summary: on the ending, and on the title for a run that has ended
  const char* summaryTime;     // {1} the time played
  const char* summaryBattles;  // {1} battles won, {2} fled
  const char* summaryHerbs;    // {1} herbs used, {2} defeats
  const char* summaryRun;      // {1} the difficulty, {2} the seed, {3} the chase
  const char* newBestFastest;
  const char* newBestFewest;
  const char* newBestBoth;

  // ---- The battle menu and the abilities, by AbilityIndex
  const char* commands[kCommandCount];
  const char* herbCommand;  // {1} the herbs carried: the herb's command with them
  const char* abilities[kAbilityCount];
  const char* cursor;

  // ---- The battle screen's foe line and the rows below the window
  const char* foeLine;    // {1} the foe, {2} its hit points, {3} their maximum
  const char* statusRow;  // {1} the hero, {2} level, {3} HP, {4} maximum, {5} to the next level
  const char* walkHelp;
  const char* walkHelpTurns;  // in the chase by turns
  const char* menuHelp;       // the command menu
  const char* abilityHelp;    // the ability list, which Esc leaves
  const char* choiceHelp;
  const char* yesNoHelp;
  const char* start;
  const char* startGateOpen;  // a run continued after the Queen's fall
  const char* gateOpened;
  const char* herbTaken;  // {1} the herbs carried, {2} the most
  const char* herbsFull;  // {1} the most
  const char* saved;
  const char* saveFailed;
  const char* quitAsk;
  const char* quitUnsaved;
  const char* missingData;  // {1} the folder
  const char* waitKey;

  // ---- The title, when there is a save: the saved run and the choice to go
  // on with it, or what became of a save that cannot be played
  const char* title;
  const char* savedRun;          // {1} the hero, {2} the level, {3} the area
  const char* savedGateOpen;     // the Queen has fallen
  const char* savedEnded;        // the King has fallen: only a new game
  const char* continueGame;      // a choice: as a command
  const char* newGame;           // a choice: as a command
  const char* difficultyChoice;  // {1} the difficulty: a setting, changed with Left and Right
  const char* chaseChoice;       // {1} the chase
  const char* difficulties[kDifficultyCount];
  const char* chases[kChaseModeCount];
  const char* newSeed;   // {1} the seed a new game plays
  const char* bestRuns;  // the heading of the best runs, then the records' headings
  const char* bestFastest;
  const char* bestFewest;
  const char* bestTime;     // {1} the time, {2} the seed
  const char* bestDefeats;  // {1} the defeats, {2} the time
  const char* bestNone;
  const char* titleHelp;  // on the help row
  const char* saveUnreadable;
  const char* saveDamaged;
  const char* saveNewer;
  const char* saveOtherWorld;
  const char* saveDoesNotFit;
  const char* setAside;  // then the new name of the save, on the lines below
  const char* savesOff;  // then the save's name, on the lines below

  // ---- The pause (on the message and help rows) and the help over the
  // window, a line each
  const char* paused;
  const char* pausedHelp;
  const char* helpTitle;
  const char* helpGoal[2];  // {1} the Queen's symbol, {2} the King's
  const char* helpKeys[4];
  const char* helpBattle;
  // By command; {1} what the effect adds for the hero as he is (a herb: the
  // hit points it heals), {2} its turns (a herb: the herbs carried)
  const char* helpCommands[kCommandCount];
  const char* helpSave;    // then where the save is, on the lines below
  const char* helpNoSave;  // when this run cannot be saved
  const char* helpBack;    // on the message row

  // ---- The message log over the window
  const char* logTitle;
  const char* logEmpty;
  const char* logHelp;  // on the help row

  // ---- What a screen reader is told (console.h: Announce), in both modes
  const char* areaEntered;    // {1} the area's number
  const char* directions[4];  // up, down, left and right of the hero
  const char* wayWall;        // {1} a direction: a wall right beside the hero
  const char* wayStepWall;    // {1} a direction: one step, then a wall
  const char* wayStepsWall;   // {1} a direction, {2} steps, then a wall
  const char* wayOut;         // {1} a direction, {2} the area one step enters
  const char* wayStepOut;     // {1} a direction, one step, {2} the area then entered
  const char* wayStepsOut;    // {1} a direction, {2} steps, {3} the area then entered
  const char* placeParts[4];  // {1} steps up, down, left and right of the hero
  const char* partJoin;       // between two of those
  const char* figureAt;       // {1} who, {2} where: the parts
  const char* figureHere;     // {1} who, on the hero's own place
  const char* bossMark;       // {1} the boss, {2} its symbol: who, for figureAt
  const char* enemiesHere;    // {1} how many enemies stand in the area
  const char* noEnemies;
  const char* herbName;   // who, for figureAt
  const char* herbsHere;  // {1} how many herbs lie in the area
};

extern const AdventureTexts kEnglishTexts;
extern const AdventureTexts kJapaneseTexts;

// The texts of the language set last; English until one is set.
const AdventureTexts& Texts();
void SetAdventureLanguage(Language language);

// The language a code names ("en", "ja": a table's code); false for a code
// no table has.
bool LanguageOfCode(const char* code, Language& language);
