// A player's hand on the console window, for the smoke tests under Wine,
// whose console does not follow the terminal it is drawn in: runs a command
// line on this console and, once a trigger file appears, sets the window of
// the console's active buffer to a size, as the legacy console lets a player
// do (only within that buffer). Then writes "enlarged" or "refused" to the
// trigger file's name with ".done" added, and ends with the command's status.
//
//   console_window TRIGGER COLUMNS ROWS COMMAND-LINE
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kTriggerPollMs = 50;
constexpr int kArgumentCount = 5;

bool SetWindowSize(int columns, int rows) {
  HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) return false;
  const SMALL_RECT window = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  const bool set = SetConsoleWindowInfo(output, TRUE, &window);
  CloseHandle(output);
  return set;
}

void Report(const std::wstring& path, const char* what) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, what, static_cast<DWORD>(std::strlen(what)), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != kArgumentCount) return 2;
  const std::wstring trigger = arguments[1];
  const int columns = std::wcstol(arguments[2], nullptr, 10);
  const int rows = std::wcstol(arguments[3], nullptr, 10);
  std::wstring command = arguments[4];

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
  bool triggered = false;
  while (WaitForSingleObject(process.hProcess, kTriggerPollMs) == WAIT_TIMEOUT) {
    if (!triggered && GetFileAttributesW(trigger.c_str()) != INVALID_FILE_ATTRIBUTES) {
      triggered = true;
      Report(trigger + L".done", SetWindowSize(columns, rows) ? "enlarged" : "refused");
    }
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
