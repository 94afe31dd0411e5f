// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What the world editor's page calls in the world tool's browser module:
// the tool's own checks, build, conversions and battles on a world folder in
// the module's file system, each answering JSON text the page reads (valid
// until the next call). Plain C entries, so the page calls them by name.
#pragma once

#include <cstdint>

extern "C" {

// Checks the world in `folder` as `check` does and walks the hero's reach.
// Answers {"errors", "warnings", "summary", "items": [every problem that
// stands on its own, as {"line": the report's line, "path", "row", "column",
// "severity", "message", "area", "x", "y" (the cell to mark, area 0 for
// none), "notes": [the same for each consequence]}], "reach": 9 x 20 x 60
// digits (area by area, row by row: 0 out of reach, 1 before the gate opens,
// 2 after) or null when the walk cannot start, "hero", "queen", "king",
// "gate": [area, x, y] counted from 0 (null where not read), "enemies": the
// adventure's placement entries as read ({"kind", "area", "x", "y" from 0,
// "line", "column", "end": the byte after the entry's last token, "placed"}),
// "records": {path: [{"name", "found", "number", "line", "column",
// "length", "value"}]} for each record file read}.
const char* WorldPageCheck(const char* folder);

// The record files' fields as the game's loaders take them, whatever a world
// holds: {path: [{"name", "number", "size" (a text's field, its NUL
// included), "least", "most"}]}.
const char* WorldPageFields();

// Builds the UTF-8 sources in `source` into Shift_JIS files in `target`
// (made, or written over), then checks `target`, reporting problems at the
// sources: {"built": files written or -1, "report": lines, "errors"}.
const char* WorldPageBuild(const char* source, const char* target);

// Writes the world in `folder` as UTF-8 sources into `target`: {"written":
// files, "report": lines of what could not be converted}.
const char* WorldPageExport(const char* folder, const char* target);

// The adventure's battles in the world in `folder` as `balance` shows them,
// playing `battles` for each foe, level and strategy: {"status", "text"}.
const char* WorldPageBalance(const char* folder, int battles);

// The Unicode code point of every code page 932 character: index the byte of
// a single-byte character, or lead * 256 + trail for a double-byte one; 0
// where there is none.
const uint16_t* WorldPageGlyphs();

// The code page 932 code of a code point: its byte, or lead * 256 + trail;
// 0 when it has none.
int WorldPageEncode(uint32_t codePoint);
}
