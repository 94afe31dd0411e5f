// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Problems found in a world, each at a file, line and column, written the way
// compilers write theirs: "path:line:column: error: message", with what
// follows from a problem folded under it as "note:" lines.
#pragma once

#include <string>
#include <vector>

enum class Severity { kError, kWarning, kNote };
// The word a report line and the editor's list give a severity.
const char* SeverityName(Severity severity);

// A cell of the world a problem concerns, for a view that marks it on the
// map: an area 1..9 and its window cell counted from 0; area 0 for none.
struct CellMark {
  int area = 0;
  int x = 0;
  int y = 0;
};

struct Diagnostic {
  int rank;          // the file's place in the world's file list, which orders the report
  std::string path;  // as shown to the user
  int line;          // counted from 1; 0 for a problem of the whole folder
  int column;        // counted from 1, in bytes: screen columns in Shift_JIS
  Severity severity;
  std::string message;
  int cause;  // for a note, the index of the problem it follows from; else -1
  CellMark mark;
};

// "1 error", "2 errors".
std::string Counted(int n, const char* noun);
// "0x09".
std::string HexByte(unsigned char byte);

// Bytes no screen shows as they are: the C0 controls and DEL.
constexpr bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }
// A control byte for a message: "NUL", "tab", "control byte 0x1B".
std::string ControlName(unsigned char byte);
// Shift_JIS text from a file, for a message: in UTF-8, with each byte that is
// a control or no character shown as \xNN, so no file byte reaches the
// user's terminal raw. Text in the system's own bytes (a path, an argument)
// is shown by ShowText (console/shown_text.h).
std::string ShownText(const std::string& shiftJis);

// No cause: a problem standing on its own.
constexpr int kNoCause = -1;

class Report {
 public:
  // Adds a problem and answers its index, which a consequence names as its
  // cause. With `cause` given (not kNoCause), the problem is a consequence of
  // that one instead: it is shown as a note under it and counted as neither
  // an error nor a warning.
  int Add(int rank, const std::string& path, int line, int column, Severity severity,
          const std::string& message, int cause = kNoCause, CellMark mark = {});
  int Error(int rank, const std::string& path, int line, int column, const std::string& message,
            int cause = kNoCause, CellMark mark = {}) {
    return Add(rank, path, line, column, Severity::kError, message, cause, mark);
  }
  int Warning(int rank, const std::string& path, int line, int column, const std::string& message,
              int cause = kNoCause, CellMark mark = {}) {
    return Add(rank, path, line, column, Severity::kWarning, message, cause, mark);
  }

  int Errors() const;
  int Warnings() const;
  const std::vector<Diagnostic>& Items() const { return items_; }
  // The problems that stand on their own, in the order Lines shows them.
  std::vector<int> Causes() const;
  // The notes under the problem at `cause`, in the order they were added,
  // which Lines keeps.
  std::vector<int> NotesOf(int cause) const;

  // Every problem, one per line, by file in load order and then by place,
  // each followed by its notes.
  std::string Lines() const;
  // One diagnostic as Lines writes it, without the line break.
  static std::string Line(const Diagnostic& d);
  // "data: 2 errors, 1 warning", the folder's name shown by ShowText.
  std::string Summary(const std::string& what) const;

 private:
  std::vector<Diagnostic> items_;
};
