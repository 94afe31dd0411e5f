// Problems found in a world, each at a file, line and column, written the way
// compilers write theirs: "path:line:column: error: message".
#pragma once

#include <string>
#include <vector>

enum class Severity { kError, kWarning };

struct Diagnostic {
  int rank;          // the file's place in the world's file list, which orders the report
  std::string path;  // as shown to the user
  int line;          // counted from 1
  int column;        // counted from 1, in bytes: screen columns in Shift_JIS
  Severity severity;
  std::string message;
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

class Report {
 public:
  void Add(int rank, const std::string& path, int line, int column, Severity severity,
           const std::string& message);
  void Error(int rank, const std::string& path, int line, int column, const std::string& message) {
    Add(rank, path, line, column, Severity::kError, message);
  }
  void Warning(int rank, const std::string& path, int line, int column,
               const std::string& message) {
    Add(rank, path, line, column, Severity::kWarning, message);
  }

  int Errors() const;
  int Warnings() const;
  const std::vector<Diagnostic>& Items() const { return items_; }

  // Every problem, one per line, by file in load order and then by place.
  std::string Lines() const;
  // "data: 2 errors, 1 warning", the folder's name shown by ShowText.
  std::string Summary(const std::string& what) const;

 private:
  std::vector<Diagnostic> items_;
};
