// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What the adventure mode shows and reads: the rows below the area window,
// text fields, the hero, enemies and bosses drawn over the area and their
// steps, and key presses read as menu keys. What the view shows and keeps
// for later redraws is its own record; the run's is the rules'.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "adventure/adventure_rules.h"
#include "adventure/adventure_state.h"
#include "adventure/adventure_texts.h"
#include "console/console.h"
#include "console/device.h"
#include "world/area_view.h"
#include "world/world_grid.h"

// The rows below the window; the row right below it stays the one vertical
// scrolls blank.
constexpr int kStatusRow = kBelowWindowRow + 1;
constexpr int kMessageRow = kStatusRow + 1;
constexpr int kHelpRow = kMessageRow + 1;
// The screen the mode needs: the plain game's width, down to the help row.
constexpr int kAdventureColumns = kMinScreenColumns;
constexpr int kAdventureRows = kHelpRow + 1;
constexpr int kViewWidth = kAreaWidth;
static_assert(kRowColumns == kViewWidth, "a row of text is as wide as the window");
constexpr int kAdventureTextSize = 128;
constexpr int kBattleLogLines = 4;
// The messages of the run the message log keeps, the newest last.
constexpr int kRememberedMessages = 50;
constexpr int kNoAbilityUsed = -1;

// The figures' colours over the area, as text attributes: each enemy kind
// its own, the hero and the herbs theirs. The terrain keeps the plain white.
constexpr uint16_t kHeroAttribute = kAttributeBright | 3;  // bright cyan
constexpr uint16_t kHerbAttribute = kAttributeBright | 2;  // bright green
// By EnemyKind.
constexpr uint16_t kFoeAttributes[kEnemyKindCount] = {
    6,                     // Pawn: yellow
    kAttributeBright | 4,  // Knight: bright red
    kAttributeBright | 5,  // Bishop: bright magenta
    kAttributeBright | 1,  // Rook: bright blue
    kAttributeBright | 6,  // Queen: bright yellow
    kAttributeBright | 6,  // King: bright yellow
};
// A herb on the map.
inline constexpr char kHerbGlyph[] = "\x91\x90";  // 草

// What the view shows beyond the run: the message row, the battle's log and
// its foe, where the battle menu's cursor stays between the turns of a
// battle and the ability last used, what was last announced of the rows a
// screen reader is told, and the run's messages for the message log. Reset
// with the rest of the game.
struct AdventureView {
  char message[kAdventureTextSize];
  // The status row and the foe's line as last announced: a row redrawn
  // unchanged is not announced again.
  char announcedStatus[kAdventureTextSize];
  char announcedFoeLine[kAdventureTextSize];
  char log[kBattleLogLines][kAdventureTextSize];
  Foe foe;
  int menuCommand;
  int lastAbility;  // kNoAbilityUsed before the run's first strike
  // A ring of the run's messages: `rememberedCount` of them, the oldest at
  // `rememberedFirst`.
  char remembered[kRememberedMessages][kAdventureTextSize];
  int rememberedFirst;
  int rememberedCount;
};
extern AdventureView gAdventureView;
void ResetAdventureView();
// Keeps a message for the message log, the oldest going once it is full.
void RememberMessage(const char* text);
// The message log's n-th message, 0 the oldest kept.
const char* RememberedMessage(int n);
// Forgets the run's messages: a new run begins.
void ForgetMessages();

// Text built from pieces and numbers, cut at a character boundary when full.
struct TextLine {
  char bytes[kAdventureTextSize];
  size_t length;
};
void ClearText(TextLine& line);
void AddText(TextLine& line, const char* piece);
void AddNumber(TextLine& line, long long value);
// Adds a text pattern (adventure_texts.h) with the pieces put in at {1} to
// {9}; a brace that starts no piece stays as it is.
void AddFormatted(TextLine& line, const char* pattern, std::initializer_list<const char*> pieces);

// A number as text, to be a piece of a pattern.
struct NumberText {
  char digits[24];
};
NumberText Number(long long value);

// Writes the text at (x, y), cut to `width` columns at a character boundary
// and padded with blanks to the full width, so it covers what stood there.
void DrawField(int x, int y, int width, const char* text);

// The hero's name, level, hit points and the experience still needed.
void DrawStatusRow();
// Shows a message on the message row and keeps it for later redraws.
void ShowMessage(const char* text);
void DrawHelp(const char* text);
// The keys of the walk, as the run's chase has them.
const char* WalkHelp();

// Draws the herbs lying in the hero's area, the markers of unbeaten bosses
// there, the enemies out there, then the hero on top, each in its colour:
// steps erase with blanks, so each draws again.
void DrawActors();
// A figure's glyph at (x, y) in its colour, the plain white after it.
void DrawFigure(int x, int y, const char* glyph, uint16_t attribute);
// The whole picture: the area from the grid, the actors and the three rows.
void DrawView();
// The hero's step as the plain game draws it: erased with blanks where he
// stood, drawn where he stands (the other figures with him, over what the
// blanks took), unless he is leaving the area (the transition draws him then)
// or did not move.
void ShowHeroStep(const HeroStep& step);
// An enemy's step, the same way: erased where it stood, drawn where it stands.
void ShowEnemyStep(const EnemyStep& step);

// ---- Keys

// The next code from the keyboard, waiting for one; -1 once no input can come.
int NextKey();

enum class MenuKey { Up, Down, Left, Right, Confirm, Cancel, Yes, No, Digit, Other, Ended };
// One key press as a menu reads it: an arrow (both codes, or the capital
// letter with the same code), Enter/Space/Z, Esc/X/Backspace, Y or N; with
// `digit` given, a number key 1 to 9 as Digit, its number put there.
MenuKey ReadMenuKey(int* digit = nullptr);
enum class Choice { Yes, No, Ended };
// Asks a yes-or-no question on the message row.
Choice AskYesNo(const char* question);
