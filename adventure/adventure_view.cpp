// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's rows below the window, its text fields, the actors over the
// area, and key presses read for menus and questions.
#include "adventure/adventure_view.h"

#include <cstdio>
#include <cstring>

#include "adventure/adventure_texts.h"
#include "adventure/announcements.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/screen_buffer.h"
#include "console/shift_jis.h"
#include "exploration/hero_movement.h"
#include "world/area_view.h"
#include "world/boss_markers.h"
#include "world/world_grid.h"

// Turns the run's state into what the player sees and hears, and key codes into menu answers. Text
// is built in fixed Shift_JIS buffers, fitted to its field by DrawField and put at a window
// position. One shared record holds the current message, the text last announced and a ring of
// past messages, so DrawView can repaint the rows without announcing or logging anything twice.
// Steps are shown after the rules have moved a figure: the old cells are blanked, then the actors
// are drawn from their present positions.
AdventureView gAdventureView;

void ResetAdventureView() {
  // Zeroes the record first; the two fields below then need their own "none" values, since 0 is a
  // real enemy kind and would read as an ability's index.
  gAdventureView = AdventureView{};
  gAdventureView.foe = Foe{kNoFoe, -1};
  gAdventureView.lastAbility = kNoAbilityUsed;
}

void RememberMessage(const char* text) {
  AdventureView& v = gAdventureView;
  if (text[0] == '\0') return;
  // The slot after the newest. With all 50 kept and the oldest at 0, (0 + 50) % 50 gives 0, so the
  // oldest is overwritten and the start then moves to 1.
  const int at = (v.rememberedFirst + v.rememberedCount) % kRememberedMessages;
  std::snprintf(v.remembered[at], sizeof v.remembered[at], "%s", text);
  if (v.rememberedCount < kRememberedMessages) {
    ++v.rememberedCount;
  } else {
    v.rememberedFirst = (v.rememberedFirst + 1) % kRememberedMessages;
  }
}

// `n` must be below rememberedCount, as it isn't checked here. With the oldest at slot 1 and 50
// kept, message 49 is in slot 0.
const char* RememberedMessage(int n) {
  const AdventureView& v = gAdventureView;
  return v.remembered[(v.rememberedFirst + n) % kRememberedMessages];
}

void ForgetMessages() {
  // Resetting the two indices is enough: the old text stays in its slots until new messages
  // overwrite it.
  gAdventureView.rememberedFirst = 0;
  gAdventureView.rememberedCount = 0;
}

// ---------------------------------------------------------------------------
// Text and fields
// ---------------------------------------------------------------------------

void ClearText(TextLine& line) {
  line.length = 0;
  line.bytes[0] = '\0';
}

void AddText(TextLine& line, const char* piece) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(piece);
  // One byte is held back for the terminator, so a line holds at most 127 bytes. What doesn't fit
  // is dropped silently.
  const size_t room = sizeof line.bytes - 1 - line.length;
  const size_t n = ShiftJisFit(bytes, std::strlen(piece), room);
  std::memcpy(line.bytes + line.length, piece, n);
  line.length += n;
  line.bytes[line.length] = '\0';
}

// The temporary NumberText lives until the end of the full expression, so its digits stay valid
// throughout the AddText call.
void AddNumber(TextLine& line, long long value) { AddText(line, Number(value).digits); }

NumberText Number(long long value) {
  NumberText text;
  // The longest value, -9223372036854775808, takes 20 characters and a terminator, well within the
  // 24 bytes.
  std::snprintf(text.digits, sizeof text.digits, "%lld", value);
  return text;
}

void AddFormatted(TextLine& line, const char* pattern, std::initializer_list<const char*> pieces) {
  char plain[kAdventureTextSize];
  size_t plainLength = 0;
  // Literal text is gathered here and handed over in runs; it has to go out before each piece so
  // that the two stay in order.
  auto flush = [&] {
    plain[plainLength] = '\0';
    AddText(line, plain);
    plainLength = 0;
  };
  const auto* bytes = reinterpret_cast<const uint8_t*>(pattern);
  for (size_t i = 0; bytes[i] != '\0';) {
    // pieces.size() serves as "no piece here". With one piece given, {1} is index 0 and is
    // replaced, while {2} is index 1 and is copied as literal text.
    const size_t piece =
        bytes[i] == '{' && bytes[i + 1] >= '1' && bytes[i + 1] <= '9' && bytes[i + 2] == '}'
            ? static_cast<size_t>(bytes[i + 1] - '1')
            : pieces.size();
    if (piece < pieces.size()) {
      flush();
      AddText(line, pieces.begin()[piece]);
      i += 3;
      continue;
    }
    // A double-byte character is copied whole: its second byte may be a brace.
    const size_t width = IsShiftJisLead(bytes[i]) && bytes[i + 1] != '\0' ? 2 : 1;
    // Keeps a byte free for the terminator that flush writes at plain[plainLength].
    if (plainLength + width >= sizeof plain) flush();
    for (size_t k = 0; k < width; ++k) plain[plainLength++] = static_cast<char>(bytes[i + k]);
    i += width;
  }
  flush();
}

void DrawField(int x, int y, int width, const char* text) {
  char field[kScreenColumns + 1];
  // Keeps the padding and the terminator within `field`.
  if (width > kScreenColumns) width = kScreenColumns;
  const size_t fit = ShiftJisFit(reinterpret_cast<const uint8_t*>(text), std::strlen(text), width);
  std::memcpy(field, text, fit);
  // Blanks also fill the odd column left when a double-byte character would straddle the edge: in
  // a width of 5, two such characters take 4 columns and one blank follows.
  std::memset(field + fit, ' ', width - fit);
  field[width] = '\0';
  if (MoveCursorTo(x, y)) PutText(field);
}

// ---------------------------------------------------------------------------
// The rows below the window
// ---------------------------------------------------------------------------

void DrawStatusRow() {
  TextLine line;
  ClearText(line);
  // Hit points below zero show as 0, and so does the experience still needed once it is reached:
  // 30 of 50 shows 20, 55 of 50 shows 0.
  AddFormatted(
      line, Texts().statusRow,
      {gHero.name, Number(gHero.level).digits, Number(gHero.hp > 0 ? gHero.hp : 0).digits,
       Number(gHero.stats[kStatMaxHp]).digits,
       Number(gHero.exp < gHero.nextLevelExp ? gHero.nextLevelExp - gHero.exp : 0).digits});
  DrawField(0, kStatusRow, kViewWidth, line.bytes);
  AnnounceChange(gAdventureView.announcedStatus, line.bytes);
}

void ShowMessage(const char* text) {
  // Stored before drawing, because DrawView and AskYesNo put the row back from this copy. An empty
  // text blanks the row but doesn't enter the log.
  std::snprintf(gAdventureView.message, sizeof gAdventureView.message, "%s", text);
  DrawField(0, kMessageRow, kViewWidth, gAdventureView.message);
  Announce(gAdventureView.message);
  RememberMessage(gAdventureView.message);
}

void DrawHelp(const char* text) { DrawField(0, kHelpRow, kViewWidth, text); }

const char* WalkHelp() {
  return gAdventure.settings.chase == ChaseMode::Turns ? Texts().walkHelpTurns : Texts().walkHelp;
}

// ---------------------------------------------------------------------------
// The actors over the area
// ---------------------------------------------------------------------------

void DrawFigure(int x, int y, const char* glyph, uint16_t attribute) {
  if (!MoveCursorTo(x, y)) return;
  ApplyTextAttribute(attribute);
  PutText(glyph);
  // Text written next would otherwise take on the figure's colour.
  ApplyTextAttribute(kAttributeWhite);
}

void DrawActors() {
  for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
    const HerbPlace& herb = gAdventure.herbPlaces[i];
    if (HerbLiesHere(herb)) DrawFigure(herb.x, herb.y, kHerbGlyph, kHerbAttribute);
  }
  for (int boss = 0; boss < kBossCount; ++boss) {
    const Placement& place = BossPlacement(boss);
    if (!BossStandsHere(boss)) continue;
    // A placement counts columns and rows from 1 and the cursor from 0, so place.x 1 is drawn at
    // column 0. Boss 0 is the Queen and 1 the King, hence kQueen + boss.
    DrawFigure(place.x - 1, place.y - 1, gEnemyTemplates[kQueen + boss].symbol,
               kFoeAttributes[kQueen + boss]);
  }
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& enemy = gAdventure.enemies[i];
    if (!IsOut(enemy)) continue;
    DrawFigure(enemy.walker.x, enemy.walker.y, enemy.walker.symbol, kFoeAttributes[enemy.kind]);
  }
  DrawFigure(gHero.x, gHero.y, kHeroGlyph, kHeroAttribute);
}

void DrawView() {
  FetchConsoleHandle();
  MoveCursorTo(0, 0);
  DrawArea();
  DrawActors();
  DrawStatusRow();
  // Drawn as a field, not through ShowMessage, which would announce and log the message again.
  DrawField(0, kMessageRow, kViewWidth, gAdventureView.message);
  DrawHelp(WalkHelp());
}

// Steps erase with blanks, as the plain game's do: a figure stands only on
// free cells, and the actors drawn after a step put back any they covered.
void ShowHeroStep(const HeroStep& step) {
  if (step.result == MoveResult::Blocked) return;
  FetchConsoleHandle();
  if (MoveCursorTo(step.fromX, step.fromY)) PutText(kTwoColumnBlank);
  // The old cells are blank by now, but gHero may already hold his place in the next area, which
  // must not be drawn over this one.
  if (step.exit != AreaExit::None) return;
  DrawActors();
}

void ShowEnemyStep(const EnemyStep& step) {
  // Expects the enemy's walker to hold its new position already, as DrawActors draws from there.
  if (!step.moved) return;
  FetchConsoleHandle();
  if (MoveCursorTo(step.fromX, step.fromY)) PutText(kTwoColumnBlank);
  DrawActors();
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

int NextKey() {
  // Waits only when no key is pending; a failed wait means that input has ended.
  if (!KeyWaiting() && !WaitForKey()) return -1;
  return ReadKey();
}

namespace {

MenuKey Direction(int code) {
  switch (code) {
    case kKeyUp:
      return MenuKey::Up;
    case kKeyDown:
      return MenuKey::Down;
    case kKeyLeft:
      return MenuKey::Left;
    case kKeyRight:
      return MenuKey::Right;
    default:
      return MenuKey::Other;
  }
}

}  // namespace

MenuKey ReadMenuKey(int* digit) {
  const int code = NextKey();
  if (code < 0) return MenuKey::Ended;
  if (digit != nullptr && code >= '1' && code <= '9') {
    *digit = code - '0';
    return MenuKey::Digit;
  }
  // Such a key arrives as two codes. The second is read here, so that it isn't taken for a key
  // press of its own; one that is no arrow becomes Other.
  if (code == kKeyPrefixExtended || code == kKeyPrefixFunction) {
    const int second = NextKey();
    if (second < 0) return MenuKey::Ended;
    return Direction(second);
  }
  switch (code) {
    case kKeyEnter:
    case ' ':
    case 'z':
    case 'Z':
      return MenuKey::Confirm;
    case kKeyEscape:
    case kKeyBackspace:
    case 'x':
    case 'X':
      return MenuKey::Cancel;
    case 'y':
    case 'Y':
      return MenuKey::Yes;
    case 'n':
    case 'N':
      return MenuKey::No;
    default:
      return Direction(code);  // the capital letters that share the arrows' codes
  }
}

Choice AskYesNo(const char* question) {
  // Drawn without touching the stored message, which is put back after the answer; the question
  // therefore stays out of the message log.
  DrawField(0, kMessageRow, kViewWidth, question);
  DrawHelp(Texts().yesNoHelp);
  Announce(question);
  Choice answer = Choice::No;
  for (;;) {
    const MenuKey key = ReadMenuKey();
    if (key == MenuKey::Ended) {
      answer = Choice::Ended;
      break;
    }
    if (key == MenuKey::Yes) {
      answer = Choice::Yes;
      break;
    }
    // Cancel counts as No. Other keys, Enter included, leave the question standing.
    if (key == MenuKey::No || key == MenuKey::Cancel) break;
  }
  DrawField(0, kMessageRow, kViewWidth, gAdventureView.message);
  // The help row goes back to the walk's keys whatever it showed before, so a caller with other
  // help there has to draw it again.
  DrawHelp(WalkHelp());
  return answer;
}
