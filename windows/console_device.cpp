// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The Windows console device: a screen buffer of the game's own, shown row by
// row from the emulated screen; keys from the console's input queue; pauses,
// frames, and the one restore routine that every way out runs.
#include <windows.h>
// After windows.h, which it builds on.
#include <timeapi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <exception>

#include "console/console.h"
#include "console/device.h"
#include "console/queued_device.h"
#include "console/screen_buffer.h"
#include "console/shift_jis.h"
#include "windows/farewell.h"
#include "windows/key_map.h"
#include "windows/row_painter.h"

namespace {

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
//
// The game draws into a screen buffer of its own, made active for the run, so
// the user's buffer (its text, cursor, colours and mode) is never written and
// comes back whole when the game's buffer is put aside. What the game changes
// on the console itself, the input mode and the output code page, is saved
// here once and put back by the restore.

constexpr DWORD kReadChunkRecords = 64;
constexpr size_t kFarewellCapacity = 4096;  // UTF-16 units
constexpr WORD kPlainAttribute = 7;
constexpr WORD kColourBits = 0xFF;
constexpr DWORD kHiddenCursorSize = 1;
// A new console's cursor, for a user's cursor that cannot be read.
constexpr CONSOLE_CURSOR_INFO kDefaultCursor = {25, TRUE};
// How often a wait looks at the window's size again while the window is too
// small for the game.
constexpr DWORD kSizeCheckMs = 250;
// Sleep's granularity while the game runs: the default 15.6 ms would stretch
// every frame of a scroll and every pause to the next tick.
constexpr UINT kTimerResolutionMs = 1;

// Keys as the game reads them: Ctrl-C and Ctrl-Break stay the console's own
// (they end the game through the control handler), size changes are reported,
// and Quick Edit is off so a stray click cannot freeze the game's output in a
// selection.
constexpr DWORD kGameInputMode =
    ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
// Line breaks between the rows of a block are carried out (the text holds no
// other control character), and writing the last column never wraps or scrolls.
constexpr DWORD kGameOutputMode = ENABLE_PROCESSED_OUTPUT;

constexpr const char* kNoConsoleMessage = "kingsgate: standard output must be a console\n";
// Asked of a player whose console window would close with the game.
constexpr wchar_t kPressAnyKey[] = L"Press any key to close this window";
// The user's window width when it cannot be read.
constexpr int kDefaultWindowColumns = 80;
// Room for the processes GetConsoleProcessList names: two tell "not alone".
constexpr DWORD kProcessListRoom = 2;

struct WindowsConsole {
  HANDLE input;
  HANDLE userBuffer;   // the buffer that was active when the game started
  HANDLE gameBuffer;   // the game's own, active while it runs
  HANDLE probeBuffer;  // never shown: where a character's width is measured
  DWORD savedInputMode;
  UINT savedOutputCodePage;
  CONSOLE_CURSOR_INFO userCursor;

  // The restore may run on the control handler's thread while the game's
  // thread goes on; the lock makes a second caller wait until the first is
  // done, and lets a crash inside the restore come back in on its own thread.
  CRITICAL_SECTION restoreLock;
  std::atomic<bool> active;
  bool restored;
  wchar_t farewell[kFarewellCapacity];  // lines ended by a line feed alone
  size_t farewellLength;
  HANDLE errorOutput;                 // standard error, for the error note
  char errorNote[kFarewellCapacity];  // written there after the farewell
  size_t errorNoteLength;
  wchar_t wideNote[kFarewellCapacity];  // the note as a console is given it

  RowPainter painter;
  ConsolePaint paint;
  int attribute;    // the game buffer's current attribute; -1 unknown
  bool monochrome;  // NO_COLOR: the user's own colours, the bright bit as intensity
  WORD userAttribute;
  bool noteShown;
  bool presentedOnce;  // false: the next paint blanks the whole buffer first
  uint32_t lastChangeCount;

  bool consoleIsTerminal;  // Wine's console, drawn in the terminal Wine runs in
};

WindowsConsole gConsole;

int64_t NowMs() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    // Cannot fail on any Windows since XP.
    (void)QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  (void)QueryPerformanceCounter(&now);  // as above
  return now.QuadPart * 1000 / frequency;
}

// Writes UTF-16 text whole at the buffer's cursor. A console that refuses it
// leaves nothing to retry for.
void WriteText(HANDLE buffer, const wchar_t* text, DWORD length) {
  while (length > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(buffer, text, length, &written, nullptr) || written == 0) return;
    text += written;
    length -= written;
  }
}

// Writes text line by line, each line feed as a carriage return and a line
// feed, each line cut a column short of the window: a line that fills the
// window wraps at once on one console and not on another, and Wine's loses
// count of its rows when the terminal wraps a line it did not.
void WriteLines(HANDLE buffer, const wchar_t* text, size_t length, int windowColumns) {
  const int room = windowColumns > 1 ? windowColumns - 1 : 1;
  while (length > 0) {
    const size_t line = UnitsOnLine(text, length, room);
    WriteText(buffer, text, static_cast<DWORD>(line));
    WriteText(buffer, L"\r\n", 2);
    text += line;
    length -= line;
    if (length > 0 && *text == L'\n') {
      ++text;
      --length;
    }
  }
}

// The width of the window a buffer is shown in.
int WindowColumns(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return kDefaultWindowColumns;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// Writes bytes whole to a file or console; one that refuses them leaves
// nothing to retry for.
void WriteBytes(HANDLE file, const char* bytes, size_t length) {
  while (length > 0 && file != nullptr && file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    if (!WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr) || written == 0) {
      return;
    }
    bytes += written;
    length -= written;
  }
}

// ---------------------------------------------------------------------------
// Restore on every way out
// ---------------------------------------------------------------------------
//
// One routine puts the console back: ExitGame, a normal exit (atexit), an
// uncaught C++ exception, a crash (the unhandled-exception filter), and
// Ctrl-C, Ctrl-Break, closing the window, logging off and shutting down (the
// control handler). It runs once; whatever fails in it is ignored, since
// nothing better can be done on the way out.

WORD ConsoleAttribute(uint16_t gameAttribute);

void ClearBuffer(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  const COORD origin = {0, 0};
  // A buffer left half cleared only shows stale text; nothing to do about it.
  (void)FillConsoleOutputCharacterW(buffer, L' ', cells, origin, &done);
  (void)FillConsoleOutputAttribute(buffer, ConsoleAttribute(kPlainAttribute), cells, origin, &done);
  (void)SetConsoleCursorPosition(buffer, origin);
}

// The note's bytes are UTF-8, as the C++ library gives a folder's name: a
// console is given them as UTF-16, whatever its code page, and in lines as
// the farewell; a file or pipe gets the bytes as they are.
void WriteErrorNote(int windowColumns) {
  WindowsConsole& c = gConsole;
  DWORD mode = 0;
  if (!GetConsoleMode(c.errorOutput, &mode)) {
    WriteBytes(c.errorOutput, c.errorNote, c.errorNoteLength);
    return;
  }
  // A note cut short is shown as far as it goes.
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, c.errorNote, static_cast<int>(c.errorNoteLength), c.wideNote,
                          static_cast<int>(kFarewellCapacity));
  if (units > 0) WriteLines(c.errorOutput, c.wideNote, static_cast<size_t>(units), windowColumns);
}

void RestoreConsole() {
  WindowsConsole& c = gConsole;
  if (!c.active) return;
  EnterCriticalSection(&c.restoreLock);
  if (!c.restored) {
    c.restored = true;
    // A console that cannot show the user's buffer again (Wine's terminal
    // console) is left blank with its cursor at the top rather than with the
    // game's picture under the prompt; and as it keeps the cursor of the
    // buffer it showed last, the game's takes the user's cursor first.
    ClearBuffer(c.gameBuffer);
    (void)SetConsoleCursorInfo(c.gameBuffer, &c.userCursor);
    (void)SetConsoleActiveScreenBuffer(c.userBuffer);
    // The saved mode's Quick Edit and Insert bits count only with the flag.
    (void)SetConsoleMode(c.input, c.savedInputMode | ENABLE_EXTENDED_FLAGS);
    (void)SetConsoleOutputCP(c.savedOutputCodePage);
    (void)timeEndPeriod(kTimerResolutionMs);
    const int columns = WindowColumns(c.userBuffer);
    WriteLines(c.userBuffer, c.farewell, c.farewellLength, columns);
    WriteErrorNote(columns);
  }
  LeaveCriticalSection(&c.restoreLock);
}

// Restores, then ends the process as the console's interrupt keys end a
// program, with the status Windows gives it (Wine's own handling would give
// 0); closing the window, logging off and shutting down stay the system's.
BOOL WINAPI OnConsoleControl(DWORD event) {
  RestoreConsole();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(STATUS_CONTROL_C_EXIT);
  return FALSE;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* /*exception*/) {
  RestoreConsole();
  return EXCEPTION_CONTINUE_SEARCH;
}

void InstallHandlers() {
  // Without the handler Ctrl-C still ends the game, only unrestored.
  (void)SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  (void)SetUnhandledExceptionFilter(OnUnhandledException);  // returns the previous filter
  // atexit can only fail when its table is full, long before this one call.
  (void)std::atexit(RestoreConsole);
  std::set_terminate([] {
    RestoreConsole();
    std::abort();
  });
}

// ---------------------------------------------------------------------------
// Showing the screen
// ---------------------------------------------------------------------------
//
// Every row that changed is written whole from column 0, one write per run of
// one attribute; the row painter says why. Characters that Unicode leaves
// ambiguous in width are measured once in a buffer that is never shown.

int MeasureInProbe(wchar_t character, void* /*context*/) {
  HANDLE probe = gConsole.probeBuffer;
  const COORD origin = {0, 0};
  CONSOLE_SCREEN_BUFFER_INFO info;
  DWORD written = 0;
  if (probe == INVALID_HANDLE_VALUE || !SetConsoleCursorPosition(probe, origin) ||
      !WriteConsoleW(probe, &character, 1, &written, nullptr) ||
      !GetConsoleScreenBufferInfo(probe, &info)) {
    return 1;  // unknown: a blank after it keeps the columns on most consoles
  }
  return info.dwCursorPosition.X;
}

// The next show clears the buffer and paints the game or the note anew.
void ForgetConsoleContent() {
  WindowsConsole& c = gConsole;
  ResizeRowPainter(c.painter, c.painter.columns, c.painter.rows);
  c.noteShown = false;
  c.presentedOnce = false;
}

// What the console is given for a game attribute: the attribute itself, or
// under NO_COLOR the user's own colours, the bright bit as their intensity.
WORD ConsoleAttribute(uint16_t gameAttribute) {
  const WindowsConsole& c = gConsole;
  if (!c.monochrome) return static_cast<WORD>(gameAttribute & kColourBits);
  return (gameAttribute & kAttributeBright) ? c.userAttribute | FOREGROUND_INTENSITY
                                            : c.userAttribute;
}

// The game's buffer is the window's size while the game fits in the window,
// so it has no scroll bar and its picture never scrolls away. While the
// window is too small the buffer is at least the game's whole screen: on the
// legacy console a window cannot grow past its buffer, and the player must be
// able to enlarge it.
void FitGameBuffer(const CONSOLE_SCREEN_BUFFER_INFO& info, int columns, int rows) {
  WindowsConsole& c = gConsole;
  COORD wanted = {static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  if (columns < c.painter.minColumns || rows < c.painter.minRows) {
    if (wanted.X < kScreenColumns) wanted.X = kScreenColumns;
    if (wanted.Y < kScreenRows) wanted.Y = kScreenRows;
  }
  if (wanted.X == info.dwSize.X && wanted.Y == info.dwSize.Y) return;
  // The window goes to the buffer's top left first: that is where the game
  // draws, and a buffer cut to the window's size must find it there.
  const SMALL_RECT atOrigin = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  (void)SetConsoleWindowInfo(c.gameBuffer, TRUE, &atOrigin);  // refused, it stays where it was
  // Refused, the buffer keeps its size: the game is drawn as before.
  (void)SetConsoleScreenBufferSize(c.gameBuffer, wanted);
}

// The window's size, and the buffer fitted to it; a change means the whole
// buffer is painted again.
void ReadWindowSize() {
  WindowsConsole& c = gConsole;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(c.gameBuffer, &info)) return;  // keep the size believed so far
  int columns = info.srWindow.Right - info.srWindow.Left + 1;
  int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  FitGameBuffer(info, columns, rows);
  if (columns == c.painter.columns && rows == c.painter.rows) return;
  ResizeRowPainter(c.painter, columns, rows);
  ForgetConsoleContent();
}

// One move per block of rows, one attribute change per run that needs it,
// one write per run.
void WritePaint() {
  WindowsConsole& c = gConsole;
  const ConsolePaint& paint = c.paint;
  for (int b = 0; b < paint.blockCount; ++b) {
    const RowBlock& block = paint.blocks[b];
    const COORD start = {0, block.row};
    // A refused move leaves these rows for the next change to mend.
    if (!SetConsoleCursorPosition(c.gameBuffer, start)) continue;
    for (int i = block.firstRun; i < block.firstRun + block.runCount; ++i) {
      const AttributeRun& run = paint.runs[i];
      const WORD attribute = ConsoleAttribute(run.attribute);
      if (attribute != c.attribute) {
        c.attribute = SetConsoleTextAttribute(c.gameBuffer, attribute) ? attribute : -1;
      }
      WriteText(c.gameBuffer, paint.text + run.start, run.length);
    }
  }
}

void PaintAndWrite(bool repaint) {
  WindowsConsole& c = gConsole;
  ReadWindowSize();
  if (repaint) ForgetConsoleContent();
  const ScreenBuffer& screen = EmulatedScreen();
  if (c.presentedOnce && screen.changeCount == c.lastChangeCount) return;
  if (!c.presentedOnce) ClearBuffer(c.gameBuffer);
  c.presentedOnce = true;
  c.lastChangeCount = screen.changeCount;
  if (ConsoleTooSmall(c.painter)) {
    if (c.noteShown) return;
    PaintNote(c.painter, c.paint);
    c.noteShown = true;
  } else if (!PaintScreen(c.painter, screen, c.paint)) {
    return;
  }
  WritePaint();
}

// Drawing holds the restore's lock: a restore on the control handler's thread
// waits for the rows being written, and nothing is drawn after it. `repaint`
// paints everything anew (Ctrl-L).
void ShowScreen(bool repaint = false) {
  WindowsConsole& c = gConsole;
  EnterCriticalSection(&c.restoreLock);
  if (!c.restored) PaintAndWrite(repaint);
  LeaveCriticalSection(&c.restoreLock);
}

// ---------------------------------------------------------------------------
// The end of the game
// ---------------------------------------------------------------------------

// How many processes share the console; 0 when the console cannot tell.
DWORD AttachedProcesses() {
  DWORD processes[kProcessListRoom];
  return GetConsoleProcessList(processes, kProcessListRoom);
}

bool IsModifierKey(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
         key == VK_NUMLOCK || key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

// Asks for a key on the user's restored console and waits for one to go
// down; keys typed before the question was shown do not answer it.
void WaitForKeyToClose() {
  WindowsConsole& c = gConsole;
  WriteText(c.userBuffer, kPressAnyKey, static_cast<DWORD>(std::wcslen(kPressAnyKey)));
  (void)FlushConsoleInputBuffer(c.input);  // refused, an early key only ends the wait sooner
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(c.input, &record, 1, &got)) return;
    if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------

// The key queue, holding keys while the window is too small, the waits and
// the frames' pace are the shared device's (console/queued_device.h); this
// one reads the console's input records into that queue and paints the rows.
// Every event the console's queue holds is read at once; a full key queue
// (the window too small for long) drops codes rather than leave events
// unread, since the size change that lets the game go on comes through the
// same queue. All waiting happens on the input handle, so an idle game uses
// no processor time.
class WindowsConsoleDevice final : public QueuedDevice {
 public:
  // The next present clears the buffer and paints the game or the note anew.
  void RequireScreenSize(int columns, int rows) override {
    RequireRowPainterSize(gConsole.painter, columns, rows);
    ForgetConsoleContent();
  }

  int64_t WallClockSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }

  // Kept as UTF-16, so the restore only cuts it into lines and writes it.
  void LeaveFarewellText(const char* shiftJisText) override {
    WindowsConsole& c = gConsole;
    EnterCriticalSection(&c.restoreLock);
    const auto* text = reinterpret_cast<const uint8_t*>(shiftJisText);
    for (size_t i = 0; text[i] != '\0';) {
      wchar_t units[2] = {text[i] == '\n' ? L'\n' : SingleByteCharacter(text[i]), 0};
      int count = 1;
      size_t used = 1;
      if (IsShiftJisLead(text[i]) && IsShiftJisTrail(text[i + 1])) {
        used = 2;
        units[0] = DoubleByteCharacter(text[i], text[i + 1]);
        if (units[0] == 0) {
          units[0] = units[1] = kPlaceholderCharacter;
          count = 2;
        }
      }
      if (c.farewellLength + count > kFarewellCapacity) break;
      for (int k = 0; k < count; ++k) c.farewell[c.farewellLength++] = units[k];
      i += used;
    }
    LeaveCriticalSection(&c.restoreLock);
  }

  // Raw bytes: the note names files and folders as the file system does.
  void LeaveErrorNote(const char* text) override {
    WindowsConsole& c = gConsole;
    EnterCriticalSection(&c.restoreLock);
    for (size_t i = 0; text[i] != '\0' && c.errorNoteLength < kFarewellCapacity; ++i) {
      c.errorNote[c.errorNoteLength++] = text[i];
    }
    LeaveCriticalSection(&c.restoreLock);
  }

  [[noreturn]] void ExitGame(int status) override {
    ShowScreen();
    RestoreConsole();
    if (WaitsBeforeClosing(AttachedProcesses(), gConsole.consoleIsTerminal,
                           gConsole.errorNoteLength > 0)) {
      WaitForKeyToClose();
    }
    std::exit(status);
  }

 protected:
  // Reads what the console's queue holds now, never waiting. A window
  // resized within its buffer sends no event, so its size is read first.
  void ReadInput() override {
    WindowsConsole& c = gConsole;
    ReadWindowSize();
    while (!inputEnded) {
      DWORD pending = 0;
      if (!GetNumberOfConsoleInputEvents(c.input, &pending)) {
        inputEnded = true;
        return;
      }
      if (pending == 0) return;
      INPUT_RECORD records[kReadChunkRecords];
      DWORD got = 0;
      if (!ReadConsoleInputW(c.input, records,
                             pending < kReadChunkRecords ? pending : kReadChunkRecords, &got)) {
        inputEnded = true;
        return;
      }
      for (DWORD i = 0; i < got; ++i) TakeRecord(records[i]);
    }
  }

  // Events without a code (a key's release, a size change) end the wait
  // too. While the window is too small the wait also ends now and then to
  // look at its size: a window grown within its buffer sends no event.
  void WaitForInput(int timeoutMs) override {
    DWORD wait = timeoutMs >= 0 ? static_cast<DWORD>(timeoutMs) : INFINITE;
    if (!ScreenFits() && wait > kSizeCheckMs) wait = kSizeCheckMs;
    if (WaitForSingleObject(gConsole.input, wait) == WAIT_FAILED) inputEnded = true;
  }

  void Present() override { ShowScreen(TakeRepaintRequest(keys)); }
  bool ScreenFits() override { return !ConsoleTooSmall(gConsole.painter); }
  // A size change read with the input forgets what the console shows.
  bool RepaintDue() override { return keys.repaintAsked || !gConsole.presentedOnce; }
  int64_t NowMs() override { return ::NowMs(); }

 private:
  void TakeRecord(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      ReadWindowSize();
      return;
    }
    if (record.EventType != KEY_EVENT) return;  // mouse, focus and menu events give no code
    int codes[kMaxCodesPerKey];
    int count = MapKeyEvent(record.Event.KeyEvent, gConsole.consoleIsTerminal, codes);
    // A held key may come as one event with a repeat count.
    for (WORD r = 0; r < record.Event.KeyEvent.wRepeatCount; ++r) {
      for (int i = 0; i < count; ++i) QueueKeyCode(keys, codes[i]);
    }
  }
};

WindowsConsoleDevice gDevice;

// Under Wine the console is the terminal Wine runs in. Its keyboard sends one
// sequence for an arrow key and for the keypad's arrow alike and marks
// neither as the enhanced key; and it stays when the game ends, as a console
// window of the game's own would not.
bool ConsoleIsTerminal() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Makes the game's buffer the size of the window at the start (the first
// show fits it to the game from there), and hides its cursor.
void ShapeGameBuffer(HANDLE buffer, const CONSOLE_SCREEN_BUFFER_INFO& user) {
  const COORD window = {static_cast<SHORT>(user.srWindow.Right - user.srWindow.Left + 1),
                        static_cast<SHORT>(user.srWindow.Bottom - user.srWindow.Top + 1)};
  // Refused, the buffer keeps the console's default size: the game still
  // draws at its top-left corner.
  (void)SetConsoleScreenBufferSize(buffer, window);
  const CONSOLE_CURSOR_INFO hidden = {kHiddenCursorSize, FALSE};
  (void)SetConsoleCursorInfo(buffer, &hidden);  // a visible cursor only blinks at the hero
  (void)SetConsoleMode(buffer, kGameOutputMode);
}

HANDLE NewScreenBuffer() {
  return CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
}

}  // namespace

bool StartConsoleDevice() {
  WindowsConsole& c = gConsole;
  CONSOLE_SCREEN_BUFFER_INFO user;
  c.userBuffer = GetStdHandle(STD_OUTPUT_HANDLE);
  // Keys come from the console's keyboard, as _getch reads them, whatever
  // standard input is.
  c.input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
  if (c.userBuffer == INVALID_HANDLE_VALUE || c.userBuffer == nullptr ||
      !GetConsoleScreenBufferInfo(c.userBuffer, &user) || c.input == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(c.input, &c.savedInputMode)) {
    std::fputs(kNoConsoleMessage, stderr);
    return false;
  }
  c.gameBuffer = NewScreenBuffer();
  if (c.gameBuffer == INVALID_HANDLE_VALUE) {
    std::fputs(kNoConsoleMessage, stderr);
    return false;
  }
  c.probeBuffer = NewScreenBuffer();  // without it every ambiguous character gets a blank after it
  c.savedOutputCodePage = GetConsoleOutputCP();
  c.errorOutput = GetStdHandle(STD_ERROR_HANDLE);
  c.userAttribute = static_cast<WORD>(user.wAttributes & kColourBits);
  c.monochrome = NoColourAsked();
  if (!GetConsoleCursorInfo(c.userBuffer, &c.userCursor)) c.userCursor = kDefaultCursor;
  InitializeCriticalSection(&c.restoreLock);
  InstallHandlers();
  c.active = true;

  // The first input calls: from here on typed keys are the game's, not echoed.
  (void)SetConsoleMode(c.input, kGameInputMode);  // refused, keys still arrive as events
  // Wine's console takes its terminal's keyboard (raw, no echo) only at the
  // first look at the input queue; made before the first screen, no key typed
  // once the game shows is echoed by the terminal.
  INPUT_RECORD firstLook[1];
  DWORD looked = 0;
  (void)PeekConsoleInputW(c.input, firstLook, 1, &looked);  // consumes nothing
  // The console's own code page for the game's text: a console that judges a
  // character's width by its code page then gives the double-byte ones two cells.
  (void)SetConsoleOutputCP(kShiftJisCodePage);  // refused where code page 932 is not installed
  ShapeGameBuffer(c.gameBuffer, user);
  if (!SetConsoleActiveScreenBuffer(c.gameBuffer)) {
    RestoreConsole();
    std::fputs(kNoConsoleMessage, stderr);
    return false;
  }
  // Refused, pauses and frames last to the system's next tick.
  (void)timeBeginPeriod(kTimerResolutionMs);
  c.consoleIsTerminal = ConsoleIsTerminal();
  OpenRowPainter(c.painter, MeasureInProbe, nullptr);
  c.attribute = -1;
  InstallConsoleDevice(&gDevice);
  return true;
}
