// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The row painter: the difference between the emulated buffer and what a
// Windows console shows, as whole rows of UTF-16 text from column 0 in runs of
// one attribute, rows that follow each other joined into one block. Pure but
// for the code page conversion and the width question it hands to its caller;
// the console device writes the rows.
#pragma once

#include <cstdint>

#include "console/device.h"
#include "console/screen_buffer.h"

// Asked once per character that is neither wide nor narrow everywhere: how many
// cells the console gives it (1 or 2).
using MeasureCells = int (*)(wchar_t character, void* context);

struct AttributeRun {
  uint16_t attribute;
  uint16_t start;  // first unit in ConsolePaint::text
  uint16_t length;
};

// Rows that follow each other, written with one move to column 0 of the first
// and a carriage return and line feed between them. Each row starts a run of
// its own, whatever its attribute: no run crosses a line break.
struct RowBlock {
  int16_t row;
  uint16_t firstRun;
  uint16_t runCount;
};

// A carriage return and a line feed after each row but a block's last.
constexpr int kRowBreakUnits = 2;

// What the console device writes for one update. No text unit spans more than
// one screen column, so a row's text never outgrows the row.
struct ConsolePaint {
  wchar_t text[kScreenRows * (kScreenColumns + kRowBreakUnits)];
  int length;
  AttributeRun runs[kScreenRows * kScreenColumns];
  int runCount;
  RowBlock blocks[kScreenRows];
  int blockCount;
};

// Code page 932 reaches the basic plane only.
constexpr int kBasicPlaneSize = 0x10000;

struct RowPainter {
  // What the console shows now, cell by cell, in the buffer's own terms.
  ScreenCell shown[kScreenRows][kScreenColumns];
  int columns;  // the console window's size
  int rows;
  int minColumns;  // below this size the note is shown instead of the game
  int minRows;
  MeasureCells measure;
  void* measureContext;
  // Cells each ambiguous character takes, learned from `measure`; 0 unknown.
  uint8_t cells[kBasicPlaneSize];
};

// What a placeholder stands in for: a control byte, a byte code page 932
// leaves unassigned, half a double-byte character.
constexpr wchar_t kPlaceholderCharacter = L'?';

// A single byte as a character: printable ASCII and half-width katakana, and
// the placeholder for every other byte.
wchar_t SingleByteCharacter(uint8_t byte);
// A double-byte character; 0 for two bytes that are no character, or one a
// screen would take as a control.
wchar_t DoubleByteCharacter(uint8_t lead, uint8_t trail);

// Prepares a painter for a console window of 80 x 25 that shows nothing known,
// with the plain game's least size.
void OpenRowPainter(RowPainter& painter, MeasureCells measure, void* context);

// A new window size, or a console whose content is unknown: every row is
// painted again.
void ResizeRowPainter(RowPainter& painter, int columns, int rows);

// Raises the least size the game is shown at (never below the plain game's
// kMinScreenColumns by kMinScreenRows); every row is painted again.
void RequireRowPainterSize(RowPainter& painter, int columns, int rows);

// Whether the window is too small for the game.
bool ConsoleTooSmall(const RowPainter& painter);

// Fills `paint` with the rows of `screen` the console does not show yet, each
// from column 0 to the window's edge (at most the buffer's 80 columns), and
// records them as shown. False when the console already shows every row.
bool PaintScreen(RowPainter& painter, const ScreenBuffer& screen, ConsolePaint& paint);

// The note shown instead of the game while the window is too small, its lines
// cut at the window's edge, in attribute 7.
void PaintNote(const RowPainter& painter, ConsolePaint& paint);
