// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the presenter with screens, terminal kinds and sizes, and updates.
// Properties: its output holds only its own escape sequences (no other byte
// below 0x20, no DEL, no C1 or bidirectional controls, valid UTF-8 in UTF-8),
// of them only those the terminal has, and it reads only its own tables,
// whatever the buffer holds; and on a UTF-8 terminal a model terminal
// replaying it shows the buffer's cells in their colours.
//
// Input: a header of four bytes (the terminal: its kind, whether ambiguous
// glyphs take two columns, UTF-8 or EUC-JP; synchronized output; columns;
// rows), then steps, each an op byte (its value mod 4) and its operands:
//   0  write text: x, y, attribute, length, the bytes
//   1  set one cell raw: x, y, byte, kind, attribute
//   2  resize the terminal: columns, rows
//   3  present and check
// A present and check follows the last step.
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "fuzz/fuzz_support.h"
#include "protocol/presenter.h"
#include "support/model_terminal.h"
#include "terminal/terminal_codeset.h"

namespace {

using test::ModelEncoding;
using test::ModelTerminal;

// Kinds of terminal that differ in what they have, by a name the table knows.
struct TerminalKind {
  const char* term;
  bool colourErase;  // how the model terminal erases
};
constexpr TerminalKind kKinds[] = {
    {"xterm-256color", true}, {"tmux-256color", false}, {"linux", true},
    {"vt100", false},         {"ansi", false},          {"unknown", false},
};

// The controls each kind may be sent, worked out once.
const std::set<std::string>& AllowedFor(const TerminalKind& kind) {
  static const auto* allowed = [] {
    auto* sets = new std::vector<std::set<std::string>>();
    for (const TerminalKind& k : kKinds) {
      sets->push_back(test::AllowedControls(TerminalAbilitiesFor(k.term)));
    }
    return sets;
  }();
  return (*allowed)[static_cast<size_t>(&kind - kKinds)];
}

Presenter& PresenterFor(bool utf8) {
  // Opened once each: a run then starts from the same presenter whatever ran
  // before, apart from the glyphs already converted. EUC-JP goes through the
  // POSIX backend's last step, as on such a terminal.
  static Presenter* presenters[2] = {};
  static CodesetEncoder eucJp;
  Presenter*& p = presenters[utf8 ? 1 : 0];
  if (p == nullptr) {
    p = new Presenter();
    OpenPresenter(*p);
    if (!utf8) UseTerminalCodeset(*p, eucJp, "EUC-JP");
  }
  return *p;
}

int Columns(uint8_t b) { return 1 + b % 120; }
int Rows(uint8_t b) { return 1 + b % 40; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in{data, size};
  const uint8_t terminal = in.Byte();
  const TerminalKind& kind = kKinds[terminal % std::size(kKinds)];
  const bool ambiguousWide = (terminal >> 3) & 1;
  const bool utf8 = ((terminal >> 4) & 1) == 0;
  const ModelEncoding encoding = utf8 ? ModelEncoding::kUtf8 : ModelEncoding::kLegacy;
  Presenter& p = PresenterFor(utf8);
  SetPresenterAbilities(p, TerminalAbilitiesFor(kind.term));
  p.syncOutput = in.Byte() & 1;
  int columns = Columns(in.Byte());
  int rows = Rows(in.Byte());
  ResizePresenter(p, columns, rows);
  static auto* screen = new ScreenBuffer();
  ClearScreenBuffer(*screen);
  std::unique_ptr<ModelTerminal> model;
  const auto newModel = [&] {
    model = std::make_unique<ModelTerminal>(columns, rows, ambiguousWide, encoding);
    model->colourErase = kind.colourErase;
    model->monochrome = !p.abilities.colours;
  };
  newModel();

  const auto present = [&] {
    const size_t n = RenderScreen(p, *screen);
    const std::string fault = model->Feed(std::string(p.out, n));
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    fuzz::Check(fault.empty(), "only the presenter's own sequences and characters");
    fuzz::Check(test::ControlsBeyond(model->used, AllowedFor(kind)).empty(),
                "only the sequences the terminal has");
    if (!utf8 || PresenterTooSmall(p)) return;
    const auto mismatches = test::PictureMismatches(*model, *screen, 1);
    if (!mismatches.empty()) std::fprintf(stderr, "%s\n", mismatches[0].c_str());
    fuzz::Check(mismatches.empty(), "the terminal shows the buffer's cells");
  };
  while (in.More()) {
    switch (in.Byte() % 4) {
      case 0: {
        const int x = in.Byte() % kScreenColumns;
        const int y = in.Byte() % kScreenRows;
        SetScreenAttribute(*screen, in.Byte());
        const uint8_t* text;
        const size_t length = in.Take(in.Byte(), &text);
        MoveScreenCursor(*screen, x, y);
        WriteToScreen(*screen, reinterpret_cast<const char*>(text), length);
        break;
      }
      case 1: {
        const int x = in.Byte() % kScreenColumns;
        const int y = in.Byte() % kScreenRows;
        ScreenCell& cell = screen->cells[y][x];
        cell.byte = in.Byte();
        cell.kind = in.Byte() % 4;
        cell.attribute = in.Byte();
        ++screen->changeCount;
        break;
      }
      case 2:
        // A new size: what the terminal shows is then unknown.
        columns = Columns(in.Byte());
        rows = Rows(in.Byte());
        ResizePresenter(p, columns, rows);
        newModel();
        break;
      default:
        present();
        break;
    }
  }
  present();
  return 0;
}
