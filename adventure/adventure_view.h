// What the adventure mode shows and reads: the rows below the area window,
// text fields, the hero, enemies and bosses drawn over the area, and key
// presses read as menu keys.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "adventure/adventure_state.h"
#include "adventure/adventure_texts.h"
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

// The Queen's (0) or the King's (1) placement.
const Placement& BossPlacement(int boss);
// Whether the boss stands in the hero's area: a fallen boss's place is emptied.
bool BossStandsHere(int boss);
// Whether two two-column figures in the window overlap.
bool Overlaps(int x1, int y1, int x2, int y2);
// Whether an enemy stands out in the hero's area and may fight.
bool IsOut(const PlacedEnemy& enemy);
// Draws the markers of unbeaten bosses in the hero's area, the enemies out
// there, then the hero on top: steps erase with blanks, so each draws again.
void DrawActors();
// The whole picture: the area from the grid, the actors and the three rows.
void DrawView();

// ---- Keys

// Holds a code back for later; codes past the capacity are dropped.
void HoldKey(int code);
bool HasHeldKey();
int TakeHeldKey();
// The next code: held-back codes first, then the keyboard, waiting for one.
// -1 once no input can come.
int NextKey();

enum class MenuKey { Up, Down, Left, Right, Confirm, Cancel, Yes, No, Other, Ended };
// One key press as a menu reads it: an arrow (both codes, or the capital
// letter with the same code), Enter/Space/Z, Esc/X/Backspace, Y or N.
MenuKey ReadMenuKey();
// Asks a yes-or-no question on the message row; true for yes. Sets
// gAdventure.inputEnded (and answers no) when input ends.
bool AskYesNo(const char* question);
