// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The abilities record's helpers and the table of terminals by name, each row
// what the terminal's terminfo entry states (tests hold the two together).
#include "protocol/terminal_abilities.h"

#include <cstring>
#include <iterator>

namespace {

constexpr char kEscape = '\x1b';

// CSI finals whose parameter defaults to 1 (a count or a first row or column).
constexpr const char* kDefaultOneFinals = "@ABCDEFGLMPSTXd`";
// CSI finals whose parameter defaults to 0 (erase from the cursor to the end).
constexpr const char* kDefaultZeroFinals = "JK";

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

// xterm's own, and what the terminals that follow it closely state.
constexpr TerminalAbilities kXterm{
    .carriageReturn = {"\r"},
    .cursorLeft = {"\b"},
    .cursorDown = {"\n"},
    .cursorForward = true,
    .columnAddress = true,
    .rowAddress = true,
    .scrollRegion = true,
    .scrollForward = {"\n"},
    .scrollReverse = {"\x1bM"},
    .scrollUpDown = true,
    .insertCharacter = {"\x1b[@"},
    .deleteCharacter = {"\x1b[P"},
    .eraseCharacters = true,
    .eraseLine = {"\x1b[K"},
    .backgroundErase = true,
    .repeat = true,
};

// alacritty repeats wide and multi-byte characters as it does the others.
constexpr TerminalAbilities kAlacritty = [] {
  TerminalAbilities a = kXterm;
  a.repeatAnyCharacter = true;
  return a;
}();

// st and rxvt-unicode: xterm's sequences but REP.
constexpr TerminalAbilities kXtermWithoutRepeat = [] {
  TerminalAbilities a = kXterm;
  a.repeat = false;
  return a;
}();

// kitty erases in the default background, and repeats any character.
constexpr TerminalAbilities kKitty = [] {
  TerminalAbilities a = kAlacritty;
  a.backgroundErase = false;
  return a;
}();

// GNU screen and tmux (whose entries follow screen's): no ECH or REP, and
// erasing in the default background.
constexpr TerminalAbilities kScreen = [] {
  TerminalAbilities a = kXtermWithoutRepeat;
  a.eraseCharacters = false;
  a.backgroundErase = false;
  return a;
}();

// The Linux console has no SU, SD or REP.
constexpr TerminalAbilities kLinux = [] {
  TerminalAbilities a = kXtermWithoutRepeat;
  a.scrollUpDown = false;
  return a;
}();

// The DEC VT100: a scroll region and relative moves, but no absolute column
// or row moves, no character editing, no colour erase and no colours.
constexpr TerminalAbilities kVt100{
    .carriageReturn = {"\r"},
    .cursorLeft = {"\b"},
    .cursorDown = {"\n"},
    .cursorForward = true,
    .scrollRegion = true,
    .scrollForward = {"\n"},
    .scrollReverse = {"\x1bM"},
    .eraseLine = {"\x1b[K"},
    .colours = false,
};

// The VT220 adds character editing, and its entry scrolls with IND.
constexpr TerminalAbilities kVt220 = [] {
  TerminalAbilities a = kVt100;
  a.scrollForward = {
      "\x1b"
      "D"};
  a.insertCharacter = {"\x1b[@"};
  a.deleteCharacter = {"\x1b[P"};
  a.eraseCharacters = true;
  return a;
}();

// Generic ANSI: no scroll region, and moves by CUB and CUD.
constexpr TerminalAbilities kAnsi = [] {
  TerminalAbilities a = kXterm;
  a.cursorLeft = {"\x1b[D"};
  a.cursorDown = {"\x1b[B"};
  a.scrollRegion = false;
  a.scrollReverse = {};
  a.backgroundErase = false;
  return a;
}();

// A terminal that can only return and feed lines.
constexpr TerminalAbilities kDumb{
    .carriageReturn = {"\r"},
    .cursorDown = {"\n"},
    .scrollForward = {"\n"},
    .colours = false,
};

struct KnownTerminal {
  const char* name;
  const TerminalAbilities* abilities;
};

// The entries of Debian's terminfo packages (ncurses-base, ncurses-term,
// foot-terminfo, kitty-terminfo) for the terminals most often met, so a
// terminal reached where its entry is not installed (over ssh, say) still
// gets its sequences.
constexpr KnownTerminal kKnownTerminals[] = {
    {"xterm", &kXterm},
    {"xterm-256color", &kXterm},
    {"xterm-kitty", &kKitty},
    {"alacritty", &kAlacritty},
    {"foot", &kXterm},
    {"st", &kXtermWithoutRepeat},
    {"st-256color", &kXtermWithoutRepeat},
    {"rxvt-unicode", &kXtermWithoutRepeat},
    {"rxvt-unicode-256color", &kXtermWithoutRepeat},
    {"vte", &kXterm},
    {"vte-256color", &kXterm},
    {"tmux", &kScreen},
    {"tmux-256color", &kScreen},
    {"screen", &kScreen},
    {"screen-256color", &kScreen},
    {"linux", &kLinux},
    {"vt100", &kVt100},
    {"vt220", &kVt220},
    {"ansi", &kAnsi},
    {"dumb", &kDumb},
};

// The known terminal `term` is, or whose base name it carries: the longest
// known name that is all of `term` or is followed in it by '-'.
const KnownTerminal* FindKnownTerminal(const char* term) {
  const KnownTerminal* best = nullptr;
  size_t bestLength = 0;
  for (const KnownTerminal& known : kKnownTerminals) {
    const size_t length = std::strlen(known.name);
    if (std::strncmp(term, known.name, length) != 0) continue;
    if (term[length] != '\0' && term[length] != '-') continue;
    if (length > bestLength) {
      best = &known;
      bestLength = length;
    }
  }
  return best;
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

const char* KnownTerminalName(size_t i) {
  return i < std::size(kKnownTerminals) ? kKnownTerminals[i].name : nullptr;
}

ControlString MakeControlString(const char* text) {
  ControlString s{};
  const size_t length = std::strlen(text);
  if (length >= kControlStringSize) return s;
  std::memcpy(s.text, text, length);
  // CSI, a number that is the default and a final: the number goes.
  if (length == 4 && text[0] == kEscape && text[1] == '[') {
    const char final = text[3];
    if ((text[2] == '1' && std::strchr(kDefaultOneFinals, final) != nullptr) ||
        (text[2] == '0' && std::strchr(kDefaultZeroFinals, final) != nullptr)) {
      s.text[2] = final;
      s.text[3] = '\0';
    }
  }
  return s;
}

size_t WriteCsi(char* out, char final, unsigned first, int second) {
  size_t n = 0;
  out[n++] = kEscape;
  out[n++] = '[';
  n += WriteDecimal(out + n, first);
  if (second >= 0) {
    out[n++] = ';';
    n += WriteDecimal(out + n, static_cast<unsigned>(second));
  }
  out[n++] = final;
  out[n] = '\0';
  return n;
}

TerminalAbilities TerminalAbilitiesFor(const char* term) {
  if (term == nullptr) return TerminalAbilities{};
  const KnownTerminal* known = FindKnownTerminal(term);
  return known != nullptr ? *known->abilities : TerminalAbilities{};
}
