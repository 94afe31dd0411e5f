// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A player's hand on the console window, for the smoke tests under Wine,
// whose console neither follows the terminal it is drawn in nor shows the
// attributes a program gives it: runs a command line on this console and
// does what a trigger file asks, each time one appears, to the console's
// active buffer:
//
//   size COLUMNS ROWS   sets the window to that size, as the legacy console
//                       lets a player do (only within the buffer)
//   attributes          reads the attributes of the window's cells
//
// The answer goes to the trigger file's name with ".done" added ("enlarged"
// or "refused"; or the attributes, a row a line, two hex digits a cell), and
// the trigger file is removed. Ends with the command's status.
//
//   console_window TRIGGER COMMAND-LINE
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kTriggerPollMs = 50;
constexpr int kArgumentCount = 3;
constexpr size_t kRequestCapacity = 64;

HANDLE OpenActiveBuffer() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

std::string SetWindowSize(HANDLE output, int columns, int rows) {
  const SMALL_RECT window = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  return SetConsoleWindowInfo(output, TRUE, &window) ? "enlarged" : "refused";
}

std::string ReadAttributes(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return "unreadable";
  const DWORD width = info.srWindow.Right - info.srWindow.Left + 1;
  std::vector<WORD> row(width);
  std::string text;
  for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
    DWORD read = 0;
    const COORD start = {info.srWindow.Left, y};
    if (!ReadConsoleOutputAttribute(output, row.data(), width, start, &read)) read = 0;
    for (DWORD x = 0; x < width; ++x) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", x < read ? row[x] & 0xFF : 0);
      text += hex;
      text += x + 1 < width ? " " : "\n";
    }
  }
  return text;
}

// Reads the request and removes its file; empty while there is none.
std::string TakeRequest(const std::wstring& trigger) {
  HANDLE file = CreateFileW(trigger.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  char request[kRequestCapacity] = {};
  DWORD read = 0;
  ReadFile(file, request, sizeof request - 1, &read, nullptr);
  CloseHandle(file);
  DeleteFileW(trigger.c_str());
  return request[0] != '\0' ? request : "?";
}

std::string Answer(const std::string& request) {
  HANDLE output = OpenActiveBuffer();
  if (output == INVALID_HANDLE_VALUE) return "no console";
  int columns = 0;
  int rows = 0;
  std::string answer = "unknown request";
  if (std::sscanf(request.c_str(), "size %d %d", &columns, &rows) == 2) {
    answer = SetWindowSize(output, columns, rows);
  } else if (request.rfind("attributes", 0) == 0) {
    answer = ReadAttributes(output);
  }
  CloseHandle(output);
  return answer;
}

void Report(const std::wstring& path, const std::string& text) {
  // Written under another name and renamed, so the test never reads half.
  const std::wstring partial = path + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != kArgumentCount) return 2;
  const std::wstring trigger = arguments[1];
  std::wstring command = arguments[2];

  // Ctrl-C is the command's to act on; this one waits for its end. (A handler,
  // not the ignoring flag, which the command would inherit.)
  SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 2;
  }
  while (WaitForSingleObject(process.hProcess, kTriggerPollMs) == WAIT_TIMEOUT) {
    const std::string request = TakeRequest(trigger);
    if (!request.empty()) Report(trigger + L".done", Answer(request));
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
