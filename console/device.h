// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The platform contract: what the game needs from the system it runs on. A
// backend (the POSIX terminal, the Windows console, the tests' scripted
// console) provides it; nothing above the backends touches the system itself.
//
// The console device is an object installed at run time that shows the
// emulated screen buffer and supplies keys, time and the process's end; the
// backend linked into the game starts its own device. What the backends'
// devices share (the key queue and its rules, the waits, the pace of frames)
// is written once in queued_device.h: a backend's device derives from it and
// brings only its input and its writer. The file operations are
// free functions each platform's backend defines once at link time.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// The console device
// ---------------------------------------------------------------------------
//
// The game draws only into the emulated screen buffer (console.h); the device
// decides when and how that buffer reaches a real screen. Every entry is
// called by the console operation of the same name in console.cpp, on the
// game's one thread, and never re-entered. Each has a silent default: no
// keys, no screen, time that does not pass, so a device overrides only what it
// has.
// The least screen the plain game is shown on: columns 0 to 59 of rows 0 to 20
// and one spare column, so a 60-byte row never reaches the right edge.
constexpr int kMinScreenColumns = 61;
constexpr int kMinScreenRows = 21;

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Keys and the screen's size: while the screen is too small to show the
  // game, keys wait in the device's queue and none is delivered, so nothing
  // moves unseen; they reach the game in order once it fits again. A device
  // keeps Ctrl-L (code 12) for itself: it repaints the whole screen and never
  // delivers the code.

  // Called by the key loop and the pursuit wait before every read. Answers at
  // once, never waiting, whether ReadKey can return a code without blocking;
  // consumes nothing. A device may read pending input into its queue here.
  virtual bool KeyWaiting() { return false; }

  // Called after KeyWaiting said yes, or when the game wants a code anyway.
  // Returns the next code of the key table (key_codes.h), 0..255, one per
  // call: a two-code key gives its prefix, then its second code on the next
  // call. Blocks only when nothing can be delivered (none queued, or the
  // screen too small); -1 once no input can come.
  virtual int ReadKey() { return -1; }

  // Called by the key loop when KeyWaiting said no. Shows what was drawn,
  // then blocks without using the processor until a code can be delivered
  // (true) or no input can ever come (false: the game then ends).
  virtual bool WaitForKey() { return false; }

  // Called for the game's fixed pauses (pursuit, curtains, the fatal wait).
  // Shows what was drawn, then returns after at least `milliseconds`; keys
  // arriving meanwhile are queued, not lost.
  virtual void SleepMilliseconds(int /*milliseconds*/) {}

  // Called once after each frame of a scrolling transition, with the pace
  // the transition asks for. Shows the buffer as one whole picture (no
  // half-drawn frame on screen) no sooner than `periodMs` after the previous
  // frame was shown, so a scroll is seen, not skipped; keys arriving
  // meanwhile are queued.
  virtual void EndFrame(int /*periodMs*/) {}

  // Called by the fatal wait. Wall-clock time in whole seconds, fractions cut.
  virtual int64_t WallClockSeconds() { return 0; }

  // Called by the fatal error with each of its lines. Keeps the Shift_JIS
  // text to be shown on the user's own screen after the game's screen has
  // gone; it must survive every way out, a signal included.
  virtual void LeaveFarewellText(const char* /*shiftJisText*/) {}

  // Called once, before anything is drawn, by a mode that uses more of the
  // screen than the plain game's kMinScreenColumns by kMinScreenRows (the adventure's rows
  // below the area window). From then on the device treats a screen smaller
  // than this as too small, as it does one smaller than the plain size.
  virtual void RequireScreenSize(int /*columns*/, int /*rows*/) {}

  // Called by a mode whose time runs on without keys (the adventure's chase
  // and battles) before it lets time run. Answers at once, never waiting,
  // whether the screen shows the game now: false while it is too small and
  // the device shows its note instead. A device that cannot tell says true.
  virtual bool ScreenFitsGame() { return true; }

  // Called by a mode's view when what a sighted player sees changes in a way
  // a screen reader should hear at once: the area entered, what lies around
  // the hero when the player asks, a boss's mark, the gate opening, and in
  // the adventure every message, battle line and question, the hit points,
  // the level and a menu's choice. `shiftJisText` is one sentence in the
  // game's own text (Shift_JIS), in the order things happen; it is never
  // drawn on the game's screen and never read back from it. A device may
  // render it where its platform's screen readers look, or let it go: it
  // must not wait. The browser's device puts it in the page's live region;
  // the terminal's and the Windows console's let it go (the default), as a
  // screen reader there reads the console's own text, and anything written
  // beside the game's screen would tear it.
  virtual void Announce(const char* /*shiftJisText*/) {}

  // Called by the fatal error with its explanation in plain text: bytes
  // passed through unconverted (a folder's name comes as the file system
  // gives it). Kept for standard error, written after the farewell text once
  // the terminal is restored; it must survive every way out, as above.
  virtual void LeaveErrorNote(const char* /*text*/) {}

  // Called once to end the process with `status` (the fatal error, the end of
  // input). Shows the last picture, restores whatever the device changed,
  // shows the farewell text, and never returns.
  [[noreturn]] virtual void ExitGame(int status);
};

// Installs the device the console operations go to; null puts back the
// silent default.
void InstallConsoleDevice(ConsoleDevice* device);

// Defined by the backend linked into the game. Called once by main before
// anything is drawn: takes over the terminal or console (saving what it
// changes, for ExitGame and every other way out) and installs its device.
// When it cannot, prints one line on stderr, changes nothing and answers
// false: no terminal attached, or one whose encoding cannot show Japanese
// text (the line names the encoding and suggests a UTF-8 locale).
// With NO_COLOR set and not empty, the device sets no colours: attribute 7
// shows in the terminal's own colours, the bright bit as bold.
bool StartConsoleDevice();

// For StartConsoleDevice: the NO_COLOR convention, set and not empty.
bool NoColourAsked();

// ---------------------------------------------------------------------------
// File operations
// ---------------------------------------------------------------------------
//
// Defined by the platform's backend. Paths are relative to the working
// directory and use '/' between folders; they are UTF-8 on Windows, as the
// C++ library's narrow paths are there, and the system's bytes on POSIX. The
// folder queries write a NUL-terminated path into `out`; when the platform
// cannot tell, or the path does not fit in `size` bytes, they answer false
// and the caller does without (the silent default).

// The folder holding the running program's executable, so an installed game
// finds the data installed beside it wherever the installation was put.
bool ExecutableFolder(char* out, size_t size);

// The folder where programs keep the user's own data: $XDG_DATA_HOME, or
// ~/.local/share, on POSIX systems; the local application data folder on
// Windows. It need not exist yet.
bool UserDataFolder(char* out, size_t size);

// The folder where programs keep the user's state, what they need to go on
// where they left off (the adventure's saves): $XDG_STATE_HOME, or
// ~/.local/state, on POSIX systems (a relative XDG_STATE_HOME is ignored);
// the local application data folder on Windows. It need not exist yet.
bool UserStateFolder(char* out, size_t size);

// The working directory (the world's folder, once the game has entered it)
// as an absolute path with its links resolved, so two names of one folder
// give one path: the adventure tells worlds' saves apart by it.
bool WorkingFolder(char* out, size_t size);

// A file opened for reading: the platform's own handle, kNoFile for none.
using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

// Room for the reason a file could not be opened, NUL included.
constexpr size_t kFileErrorSize = 64;

// The reason a file that is not there gives, on every platform.
inline constexpr char kNoSuchFile[] = "No such file or directory";

// Called by the data file reader for every file the game reads, and by the
// adventure for its save. Opens the
// file at `path` for reading, never waiting: a path that names anything but a
// regular file (a directory, a FIFO, a device) is refused at once, before any
// read, as a file that cannot be opened. Answers its handle; or kNoFile, with
// the reason in `reason` as a short English phrase cut to kFileErrorSize:
// exactly kNoSuchFile when nothing is at the path, else the system's own
// words where it has them ("Permission denied", "Is a directory"), "Not a
// regular file" otherwise.
FileHandle OpenFileForReading(const char* path, char (&reason)[kFileErrorSize]);

// Called by the data file reader to refill its buffer. Reads up to `size`
// bytes into `buffer`, going on after interruptions; answers the count, 0 at
// the end of the file, -1 after a read error.
ptrdiff_t ReadFromFile(FileHandle file, void* buffer, size_t size);

// Called once for every handle OpenFileForReading gave.
void CloseFileForReading(FileHandle file);

// Called by SaveHeroStatus and the adventure's save. Replaces the file at `path` with `length`
// bytes so that, whatever happens midway (a full disk, a crash, a power cut), the path holds either
// the old content or the new one whole. The bytes go to a new file created beside it under a name
// no other file has (never through a link planted there, never over a leftover of an earlier
// crash), with the old file's permission bits; they are made durable, renamed over the path, and
// the rename is made durable in the folder. A link at the path is replaced,
// never written through; a folder, FIFO or device there is not replaced.
// True when the new content is in place; false leaves the old file byte for
// byte and no new file behind, with the reason in `reason` as
// OpenFileForReading gives it: the system's own words where it has them ("No
// space left on device", "Is a directory"), "Not a regular file" otherwise.
// The new file is named path + ".new-" + the process's id + "-" + a number; a
// process killed midway leaves it behind (RemoveLeftoverFiles).
bool WriteFileAtomically(const char* path, const void* bytes, size_t length,
                         char (&reason)[kFileErrorSize]);
// The same, for a caller that has no use for the reason.
inline bool WriteFileAtomically(const char* path, const void* bytes, size_t length) {
  char reason[kFileErrorSize];
  return WriteFileAtomically(path, bytes, length, reason);
}

// Called by the adventure when it starts, for its save. Removes what
// WriteFileAtomically(path) left behind when its process was killed midway:
// the files beside `path` named path + ".new-" + digits + "-" + digits whose
// process (the first digits) no longer runs, or is the caller's own, which
// has no save under way when it asks. Answers how many it removed.
int RemoveLeftoverFiles(const char* path);

// Called by the adventure before it saves. Makes the folder at `path` and
// every missing folder above it, new ones private to the user where the
// system has such a notion (mode 0700 on POSIX). True when a folder stands
// at `path` at the end, made now or before; false otherwise, with the reason
// in `reason` as OpenFileForReading gives it.
bool MakeFolders(const char* path, char (&reason)[kFileErrorSize]);

// Called by the adventure to set aside a save it cannot play. Renames the
// file at `from` to `to` in the same folder; a name already taken at `to` is
// refused, never replaced. True when the file now stands at `to`.
bool RenameFile(const char* from, const char* to);

// ---------------------------------------------------------------------------
// The user's language
// ---------------------------------------------------------------------------

// Room for a language code, NUL included.
constexpr size_t kLanguageCodeSize = 16;

// Called by main for the adventure's texts when none of the locale variables
// (LC_ALL, LC_MESSAGES, LANG) is set. Defined by the platform's backend: the
// language the platform's own settings give the user (Windows: the user's UI
// language), as an ISO 639 code such as "ja" or "en" written into `out`.
// False where the platform has no notion of it beyond those variables (POSIX)
// or cannot tell: the adventure then speaks English.
bool UserLanguage(char* out, size_t size);
