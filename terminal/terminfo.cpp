// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Reads the terminal's abilities from its terminfo entry. Only the database
// reader is used (setupterm, tigetstr, tigetflag, tiparm); nothing here writes
// to the terminal. The entry is loaded, read and let go at once, at start-up.
//
// Padding in an entry ($<5>) is left out: it paces real serial lines, and the
// game writes to a terminal emulator, as ncurses itself does at such speeds.
#include "terminal/terminfo.h"

#include <term.h>
#include <unistd.h>

#include <cstring>

namespace {

// The room a capability's expansion gets here; longer ones are not used.
constexpr size_t kExpansionSize = 64;

// The string capability `name`, or null when the entry has none.
const char* StringCapability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// Copies `text` to out without its padding ($<...>); false when it does not fit.
bool WithoutPadding(const char* text, char* out, size_t size) {
  size_t n = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr &&
          std::strspn(c + 2, "0123456789.*/") == static_cast<size_t>(end - c - 2)) {
        c = end;
        continue;
      }
    }
    if (n + 1 >= size) return false;
    out[n++] = *c;
  }
  out[n] = '\0';
  return true;
}

// `name` expanded with the parameters, padding left out; false when the entry
// lacks it or the expansion fails.
bool Expand(const char* name, char* out, int first, int second = 0) {
  const char* capability = StringCapability(name);
  if (capability == nullptr) return false;
  const char* expanded = tiparm(capability, first, second);
  return expanded != nullptr && WithoutPadding(expanded, out, kExpansionSize);
}

// The entry's string for a control without parameters, or for one with a
// count, expanded for a count of 1.
ControlString Control(const char* name) {
  char text[kExpansionSize];
  return Expand(name, text, 1) ? MakeControlString(text) : ControlString{};
}

// Rows, columns and counts the parameterised capabilities are tried with:
// first and last places, and a change in the number of digits.
constexpr int kSamples[] = {0, 1, 2, 8, 9, 10, 23, 24, 79, 99, 100};

// Whether the entry's `name` writes CSI, the parameter plus `origin`, and
// `final`, as the presenter does, for every sample: `origin` is 1 where
// terminfo counts rows and columns from 0 and ECMA-48 from 1.
bool SpellsCsi(const char* name, char final, int origin) {
  for (int n : kSamples) {
    if (n + origin == 0) continue;  // a count of 0 means 1 to a terminal: never written
    char expanded[kExpansionSize];
    char own[kCsiCapacity];
    if (!Expand(name, expanded, n)) return false;
    WriteCsi(own, final, static_cast<unsigned>(n + origin));
    if (std::strcmp(expanded, own) != 0) return false;
  }
  return true;
}

// Whether the entry's scroll region is DECSTBM, as the presenter writes it.
bool SpellsScrollRegion() {
  for (int top : kSamples) {
    for (int bottom : kSamples) {
      if (bottom <= top) continue;
      char expanded[kExpansionSize];
      char own[kCsiCapacity];
      if (!Expand("csr", expanded, top, bottom)) return false;
      WriteCsi(own, kScrollRegionFinal, static_cast<unsigned>(top + 1), bottom + 1);
      if (std::strcmp(expanded, own) != 0) return false;
    }
  }
  return true;
}

// Whether the entry's rep writes the character and CSI n b for the n more
// copies, as the presenter does, for every sample count.
bool SpellsRepeat() {
  for (int n : kSamples) {
    if (n == 0) continue;  // a count of 0 means 1 to a terminal: never written
    char expanded[kExpansionSize];
    char own[kCsiCapacity + 1];
    if (!Expand("rep", expanded, 'x', n + 1)) return false;
    own[0] = 'x';
    WriteCsi(own + 1, kRepeatFinal, static_cast<unsigned>(n));
    if (std::strcmp(expanded, own) != 0) return false;
  }
  return true;
}

// The least colours the game's pictures need.
constexpr int kLeastColours = 8;

// Reads the loaded entry.
TerminalAbilities ReadLoadedEntry() {
  TerminalAbilities a{};
  a.carriageReturn = Control("cr");
  a.cursorLeft = Control("cub1");
  a.cursorDown = Control("cud1");
  a.cursorForward = SpellsCsi("cuf", kCursorForwardFinal, 0);
  a.columnAddress = SpellsCsi("hpa", kColumnAddressFinal, 1);
  a.rowAddress = SpellsCsi("vpa", kRowAddressFinal, 1);
  a.scrollRegion = SpellsScrollRegion();
  a.scrollForward = Control("ind");
  a.scrollReverse = Control("ri");
  // Terminfo defines its scrolls only at the margins; the presenter scrolls
  // from anywhere with SU and SD, so they must be exactly those.
  a.scrollUpDown = SpellsCsi("indn", kScrollUpFinal, 0) && SpellsCsi("rin", kScrollDownFinal, 0);
  a.deleteCharacter = StringCapability("dch") != nullptr ? Control("dch") : Control("dch1");
  // ich1 on a terminal with an insert mode belongs to that mode; only on one
  // without it does ich1 alone open a blank cell.
  if (StringCapability("ich") != nullptr) {
    a.insertCharacter = Control("ich");
  } else if (StringCapability("smir") == nullptr) {
    a.insertCharacter = Control("ich1");
  }
  a.eraseCharacters = SpellsCsi("ech", kEraseCharactersFinal, 0);
  a.eraseLine = Control("el");
  a.backgroundErase = tigetflag("bce") > 0;
  // Absent (-1) or cancelled (-2) when the entry has no colours.
  a.colours = tigetnum("colors") >= kLeastColours;
  a.repeat = SpellsRepeat();
  return a;
}

}  // namespace

bool ReadTerminfoAbilities(const char* term, TerminalAbilities& abilities) {
  if (term == nullptr || term[0] == '\0') return false;
  int status = 0;
  // The status is asked for so that a missing entry is reported here rather
  // than printed and ended with by the library; 0 is the library's OK.
  if (setupterm(term, STDOUT_FILENO, &status) != 0) return false;
  // No entry can say that the terminal repeats any character: that stays the
  // table's word, for an entry that grants REP.
  const bool repeatAnyCharacter = abilities.repeatAnyCharacter;
  abilities = ReadLoadedEntry();
  abilities.repeatAnyCharacter = repeatAnyCharacter && abilities.repeat;
  del_curterm(cur_term);  // ignored: it fails only for a null terminal
  return true;
}

TerminalAbilities TerminalAbilitiesOf(const char* term) {
  TerminalAbilities abilities = TerminalAbilitiesFor(term);
  ReadTerminfoAbilities(term, abilities);
  return abilities;
}
