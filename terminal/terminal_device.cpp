// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The terminal device: the console device on a POSIX terminal. Raw mode and
// the alternate screen, key reading through the decoder into the shared key
// queue, showing the emulated screen, resize handling, the one restore
// routine that every way out runs, and stopping and continuing.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "console/console.h"
#include "console/device.h"
#include "console/queued_device.h"
#include "console/screen_buffer.h"
#include "protocol/key_decoder.h"
#include "protocol/presenter.h"
#include "terminal/terminal_codeset.h"
#include "terminal/terminfo.h"

namespace {

// ---------------------------------------------------------------------------
// Terminal modes
// ---------------------------------------------------------------------------
//
// Every mode the game switches on stands in one row with the sequence that
// switches it off again. Entering writes the first column top to bottom,
// leaving writes the second bottom to top, so the two cannot drift apart.
// Both strings are built once at start into fixed storage: the restore runs
// from signal handlers, where nothing may be allocated.

struct ModePair {
  const char* enter;
  const char* leave;
};

constexpr ModePair kModes[] = {
    // A screen of the game's own, the user's screen kept untouched beneath it.
    {"\x1b[?1049h", "\x1b[?1049l"},
    // Cursor keys and keypad in normal mode, whatever an earlier program left.
    {"\x1b[?1l\x1b>", "\x1b[?1l\x1b>"},
    {"\x1b[?25l", "\x1b[?25h"},  // cursor hidden
    // Autowrap off: writing the bottom-right cell never scrolls the screen.
    {"\x1b[?7l", "\x1b[?7h"},
    // The presenter sets colours as it draws; leaving puts the defaults back.
    {"", "\x1b[0m"},
    // The presenter scrolls bands of rows inside a scroll region; leaving
    // gives the whole screen back (a repaint and a resize reset it as well).
    {"", "\x1b[r"},
};

// After the modes: the cursor to the top-left corner, then the question
// whether the terminal has synchronized output (the answer arrives as input).
constexpr char kAfterEnter[] = "\x1b[H\x1b[?2026$p";

// Ends a synchronized update that a signal cut short, or the terminal would
// keep its screen frozen. Sent only then: a terminal without the mode, or
// with no update begun, takes it for a mistake (st and kitty log one).
constexpr char kEndSynchronizedUpdate[] = "\x1b[?2026l";

constexpr size_t kModeTextCapacity = 128;

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

constexpr int kReadChunkBytes = 64;
constexpr size_t kFarewellCapacity = 4096;
constexpr size_t kCodesetNameSize = 64;
constexpr size_t kAlternateStackSize = 64 * 1024;
constexpr int kWriteRetryMs = 100;

constexpr const char* kNotTerminalMessage =
    "kingsgate: standard input and output must be a terminal\n";

// What the game shows most: the hero, a curtain square, the gate and the kana
// of its messages. A terminal that has no form for these cannot show the game.
constexpr char kJapaneseSample[] =
    "\x81\x9c\x81\xa1\x96\xe5\x83t\x83@\x83"
    "C\x83\x8b";
constexpr char kNoJapaneseMessage[] =
    "kingsgate: the terminal's encoding, %s, cannot show Japanese text; use a UTF-8 locale, "
    "for example: LC_ALL=C.UTF-8 kingsgate\n";

const int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Terminal {
  // Read by the restore, which may run in a signal handler: fixed storage,
  // written before `active` is set or through atomics.
  termios savedModes;
  termios rawModes;
  char enterModes[kModeTextCapacity];
  size_t enterLength;
  char leaveModes[kModeTextCapacity];
  size_t leaveLength;
  std::atomic<bool> active;
  std::atomic_flag restored;
  // A frame inside a synchronized update is being written.
  std::atomic<bool> synchronizedFrameOpen;
  char farewell[kFarewellCapacity];
  std::atomic<size_t> farewellLength;
  char errorNote[kFarewellCapacity];  // for standard error, after the farewell
  std::atomic<size_t> errorNoteLength;

  // Shared with the resize and continue handlers: the flag and a pipe that
  // wakes poll(). Set when the terminal's size or content is no longer known,
  // and by Ctrl-L.
  volatile sig_atomic_t screenStale;
  // Set by the continue handler, so the stop handler knows it ran.
  volatile sig_atomic_t continued;
  int wakePipe[2] = {-1, -1};

  Presenter presenter;
  CodesetEncoder encoder;  // the presenter's last step where the terminal is not UTF-8
  KeyDecoder decoder;
};

Terminal gTerminal;
alignas(16) char gAlternateStack[kAlternateStackSize];

int64_t NowMs() {
  timespec ts;
  // CLOCK_MONOTONIC cannot fail on a system that has it, and POSIX requires it.
  (void)clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void BuildModeTexts() {
  Terminal& t = gTerminal;
  t.enterLength = t.leaveLength = 0;
  auto append = [](char* text, size_t& length, const char* piece) {
    size_t n = std::strlen(piece);
    if (length + n < kModeTextCapacity) {
      std::memcpy(text + length, piece, n);
      length += n;
    }
  };
  for (const ModePair& mode : kModes) append(t.enterModes, t.enterLength, mode.enter);
  append(t.enterModes, t.enterLength, kAfterEnter);
  for (size_t i = std::size(kModes); i-- > 0;) {
    append(t.leaveModes, t.leaveLength, kModes[i].leave);
  }
}

// ---------------------------------------------------------------------------
// Restore on every way out
// ---------------------------------------------------------------------------
//
// One routine puts the terminal back: normal exit (atexit), ExitGame, an
// uncaught exception, and every terminating or crashing signal. It uses only
// write() and tcsetattr(), both async-signal-safe, and runs at most once. A
// stop leaves the terminal the same way and takes it back on continuing.

// Async-signal-safe: survives interruptions and a non-blocking descriptor. A
// terminal that refuses the bytes outright leaves nothing to retry for.
void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      (void)poll(&p, 1, kWriteRetryMs);  // a timeout or error just retries the write
    } else {
      return;
    }
  }
}

// The leave sequences and the user's own modes. TCSAFLUSH drops keys the game
// has not read, so they do not reach the shell as commands.
void LeaveModes() {
  Terminal& t = gTerminal;
  if (t.synchronizedFrameOpen.load()) {
    WriteAll(STDOUT_FILENO, kEndSynchronizedUpdate, sizeof kEndSynchronizedUpdate - 1);
  }
  WriteAll(STDOUT_FILENO, t.leaveModes, t.leaveLength);
  // Nothing better can be done on the way out if the terminal refuses its modes.
  (void)tcsetattr(STDIN_FILENO, TCSAFLUSH, &t.savedModes);
}

void RestoreTerminal() {
  Terminal& t = gTerminal;
  if (!t.active.load()) return;
  if (t.restored.test_and_set()) return;
  LeaveModes();
  size_t farewell = t.farewellLength.load();
  if (farewell > 0) WriteAll(STDOUT_FILENO, t.farewell, farewell);
  size_t note = t.errorNoteLength.load();
  if (note > 0) WriteAll(STDERR_FILENO, t.errorNote, note);
}

// The handlers are installed with SA_RESETHAND: re-raising after the restore
// ends the process by the signal's default action, as if nothing had caught it.
void OnFatalSignal(int signal) {
  int savedErrno = errno;
  RestoreTerminal();
  errno = savedErrno;
  (void)raise(signal);  // cannot fail for a valid signal number
}

// Asks the main loop to read the size again and repaint everything.
void MarkScreenStale() {
  gTerminal.screenStale = 1;
  char wake = 'w';
  if (write(gTerminal.wakePipe[1], &wake, 1) < 0) {
    // A full pipe already holds a wake-up; without a pipe the flag still counts.
  }
}

void OnResize(int) {
  int savedErrno = errno;
  MarkScreenStale();
  errno = savedErrno;
}

// Sets the action without looking at the one before. `blocked` is held off
// while the handler runs.
void SetHandler(int signal, void (*handler)(int), int flags, int blocked = 0) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (blocked != 0) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = flags;
  // Fails only for an invalid signal number; these are all valid.
  (void)sigaction(signal, &action, nullptr);
}

// A signal that whoever started us ignores (nohup) stays ignored.
void InstallHandler(int signal, void (*handler)(int), int flags, int blocked = 0) {
  struct sigaction previous;
  if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  SetHandler(signal, handler, flags, blocked);
}

void BuildRawModes() {
  termios& raw = gTerminal.rawModes;
  raw = gTerminal.savedModes;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  // ISIG stays on: Ctrl-C interrupts as on the console the game was made for.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl-Z reaches the game as its key code, as on the console it was made
  // for; only a stop from outside suspends it.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
}

// Async-signal-safe, for taking the terminal back after a stop.
bool EnterRawMode() { return tcsetattr(STDIN_FILENO, TCSANOW, &gTerminal.rawModes) == 0; }

// ---------------------------------------------------------------------------
// Stop and continue
// ---------------------------------------------------------------------------
//
// A stop from outside (kill -TSTP; Ctrl-Z stays a key) first leaves the
// terminal exactly as an exit does, so the shell gets back its own screen and
// modes. On continuing, raw mode and the alternate screen come back and the
// main loop repaints everything, since the screen's content is then unknown.
// Only async-signal-safe calls, as in the restore.

bool TerminalIsOurs() { return gTerminal.active.load() && !gTerminal.restored.test(); }

// Raw mode without dropping input: keys typed while stopped are read next.
void TakeTerminalBack() {
  Terminal& t = gTerminal;
  if (!TerminalIsOurs()) return;
  // A terminal that refuses raw mode still shows the game, as at start.
  (void)EnterRawMode();
  WriteAll(STDOUT_FILENO, t.enterModes, t.enterLength);
  MarkScreenStale();
}

// Also runs after a SIGSTOP, which no handler sees.
void OnContinue(int) {
  int savedErrno = errno;
  gTerminal.continued = 1;
  TakeTerminalBack();
  errno = savedErrno;
}

void OnStop(int) {
  int savedErrno = errno;
  if (TerminalIsOurs()) LeaveModes();
  // Stop here by the default action: unblocked, the raised signal stops the
  // process before raise() returns.
  gTerminal.continued = 0;
  SetHandler(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  (void)sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // cannot fail with SIG_UNBLOCK
  (void)raise(SIGTSTP);                            // cannot fail for a valid signal number
  (void)sigprocmask(SIG_BLOCK, &stop, nullptr);
  SetHandler(SIGTSTP, OnStop, SA_RESTART);
  // The continue handler has taken the terminal back, unless the stop was
  // discarded: the kernel does not stop an orphaned process group.
  if (!gTerminal.continued) TakeTerminalBack();
  errno = savedErrno;
}

void InstallHandlers() {
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = gAlternateStack;
  stack.ss_size = sizeof gAlternateStack;
  // Without it a stack overflow still ends the process, only unrestored.
  (void)sigaltstack(&stack, nullptr);
  for (int s : kTerminatingSignals) InstallHandler(s, OnFatalSignal, SA_RESETHAND);
  for (int s : kCrashSignals) InstallHandler(s, OnFatalSignal, SA_RESETHAND | SA_ONSTACK);
  InstallHandler(SIGTSTP, OnStop, SA_RESTART);
  // These two concern only the terminal: handled even where ignored.
  SetHandler(SIGWINCH, OnResize, SA_RESTART);
  // A stop while the terminal is being taken back waits until it is done.
  SetHandler(SIGCONT, OnContinue, SA_RESTART, SIGTSTP);
  // atexit can only fail when its table is full, long before this one call.
  (void)std::atexit(RestoreTerminal);
  std::set_terminate([] {
    RestoreTerminal();
    std::abort();
  });
}

// ---------------------------------------------------------------------------
// Showing the screen
// ---------------------------------------------------------------------------
//
// The presenter turns the emulated buffer into one block of bytes, written
// with one write per update, so a terminal never shows half an update.

// Reads the size and has the presenter repaint everything, at a new size or
// the same: after a resize, and after a stop, when what the terminal shows is
// no longer known.
void ReadTerminalSize() {
  Presenter& p = gTerminal.presenter;
  winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    ResizePresenter(p, size.ws_col, size.ws_row);
  } else {
    // The size is unknown: repaint at the size believed so far.
    ResizePresenter(p, p.columns, p.rows);
  }
}

void DrainWakePipe() {
  char sink[64];
  // Non-blocking: reads until empty (EAGAIN) or the pipe is gone.
  while (read(gTerminal.wakePipe[0], sink, sizeof sink) > 0) {
  }
}

bool RepaintPending() { return gTerminal.screenStale; }

// After a resize, a continue or a Ctrl-L: the size read afresh, and everything
// drawn anew, whatever another program may have written over the screen.
void ServiceRepaint() {
  Terminal& t = gTerminal;
  if (!RepaintPending()) return;
  t.screenStale = 0;
  DrainWakePipe();
  ReadTerminalSize();
}

void ShowScreen() {
  Terminal& t = gTerminal;
  ServiceRepaint();
  // Only a terminal that answered it has the mode gets synchronized updates.
  t.presenter.syncOutput = t.decoder.syncOutput == SyncOutputReply::kSupported;
  size_t length = RenderScreen(t.presenter, EmulatedScreen());
  if (length == 0) return;
  t.synchronizedFrameOpen.store(t.presenter.syncOutput);
  WriteAll(STDOUT_FILENO, t.presenter.out, length);
  t.synchronizedFrameOpen.store(false);
}

// ---------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------
//
// The key queue, holding keys while the terminal is too small, the waits and
// the frames' pace are the shared device's (console/queued_device.h); this
// one reads the terminal's bytes through the key decoder into that queue and
// writes the presenter's frames. Input is read only as far as the key queue
// has room for what the bytes can decode to; the rest waits in the
// terminal's own buffer. All waiting happens in poll(), so an idle game uses
// no processor time.

class TerminalDevice final : public QueuedDevice {
 public:
  int64_t WallClockSeconds() override {
    if (RepaintPending()) ShowScreen();
    return static_cast<int64_t>(std::time(nullptr));
  }

  void RequireScreenSize(int columns, int rows) override {
    RequirePresenterSize(gTerminal.presenter, columns, rows);
  }

  void LeaveFarewellText(const char* shiftJisText) override {
    Terminal& t = gTerminal;
    size_t used = t.farewellLength.load();
    size_t added =
        ConvertShiftJisText(t.presenter, shiftJisText, t.farewell + used, kFarewellCapacity - used);
    t.farewellLength.store(used + added);
  }

  // Raw bytes: the note names files and folders as the file system does.
  void LeaveErrorNote(const char* text) override {
    Terminal& t = gTerminal;
    size_t used = t.errorNoteLength.load();
    size_t added = std::strlen(text);
    if (added > kFarewellCapacity - used) added = kFarewellCapacity - used;
    std::memcpy(t.errorNote + used, text, added);
    t.errorNoteLength.store(used + added);
  }

  [[noreturn]] void ExitGame(int status) override {
    ShowScreen();
    RestoreTerminal();
    std::exit(status);
  }

 protected:
  // Reads what standard input holds now, never waiting, and lets a lone Esc
  // whose time is up go.
  void ReadInput() override {
    Terminal& t = gTerminal;
    while (!inputEnded) {
      int room = RoomForBytes();
      if (room > kReadChunkBytes) room = kReadChunkBytes;
      if (room <= 0) break;
      pollfd p{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&p, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      if (p.revents & POLLIN) {
        uint8_t bytes[kReadChunkBytes];
        ssize_t count = read(STDIN_FILENO, bytes, static_cast<size_t>(room));
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) {
          inputEnded = true;
          break;
        }
        int64_t now = NowMs();
        int codes[kMaxKeysPerByte];
        for (ssize_t i = 0; i < count; ++i) {
          QueueCodes(codes, FeedKeyByte(t.decoder, bytes[i], now, codes));
        }
        continue;
      }
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) inputEnded = true;
      break;
    }
    if (RoomForBytes() <= 0) return;
    int codes[kMaxKeysPerByte];
    QueueCodes(codes, FlushKeyDecoder(t.decoder, NowMs(), codes));
  }

  // Blocks in poll() until input, a resize or the Esc timeout.
  void WaitForInput(int timeoutMs) override {
    Terminal& t = gTerminal;
    int escape = KeyDecoderTimeout(t.decoder, NowMs());
    if (escape >= 0 && (timeoutMs < 0 || escape < timeoutMs)) timeoutMs = escape;
    bool watchInput = !inputEnded && RoomForBytes() > 0;
    pollfd fds[2] = {{watchInput ? STDIN_FILENO : -1, POLLIN, 0}, {t.wakePipe[0], POLLIN, 0}};
    // An interruption (a signal) or an error just ends this wait early; the
    // callers look at the clock and the queue again.
    (void)poll(fds, 2, timeoutMs);
  }

  // Ctrl-L asks for what a resize or a continue does: the size read afresh
  // and everything drawn anew.
  void Present() override {
    if (TakeRepaintRequest(keys)) gTerminal.screenStale = 1;
    ShowScreen();
  }

  bool ScreenFits() override { return !PresenterTooSmall(gTerminal.presenter); }
  bool RepaintDue() override { return keys.repaintAsked || RepaintPending(); }
  int64_t NowMs() override { return ::NowMs(); }

 private:
  // How many input bytes can be decoded without any chance of overflowing the queue.
  int RoomForBytes() const { return KeyQueueRoom(keys) / kMaxKeysPerByte; }

  void QueueCodes(const int* codes, int count) {
    for (int i = 0; i < count; ++i) QueueKeyCode(keys, codes[i]);
  }
};

TerminalDevice gDevice;

// The terminal's encoding by the user's locale; the process itself stays in the
// "C" locale so no library routine changes behaviour with it.
void ReadTerminalCodeset(char* out, size_t size) {
  std::setlocale(LC_CTYPE, "");
  std::snprintf(out, size, "%s", nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, "C");
}

// Whether the presenter's encoding has a form for every character of the sample;
// it shows the placeholder for those it has not.
bool ShowsJapanese(Presenter& presenter) {
  char shown[sizeof kJapaneseSample * kMaxGlyphBytes];
  ConvertShiftJisText(presenter, kJapaneseSample, shown, sizeof shown);
  return std::strchr(shown, '?') == nullptr;
}

}  // namespace

bool StartConsoleDevice() {
  Terminal& t = gTerminal;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
      tcgetattr(STDIN_FILENO, &t.savedModes) != 0) {
    std::fputs(kNotTerminalMessage, stderr);
    return false;
  }
  char codeset[kCodesetNameSize];
  ReadTerminalCodeset(codeset, sizeof codeset);
  OpenPresenter(t.presenter);
  UseTerminalCodeset(t.presenter, t.encoder, codeset);
  if (!ShowsJapanese(t.presenter)) {
    std::fprintf(stderr, kNoJapaneseMessage, codeset);
    CloseCodesetEncoder(t.encoder);
    return false;
  }
  t.presenter.monochrome = NoColourAsked();
  ResetKeyDecoder(t.decoder);
  // Without the pipe a resize is still seen, at the next key or pause.
  if (pipe2(t.wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) t.wakePipe[0] = t.wakePipe[1] = -1;
  ReadTerminalSize();
  BuildModeTexts();
  BuildRawModes();
  InstallHandlers();
  t.active.store(true);
  // A terminal that refuses raw mode still shows the game; keys then echo and
  // wait for Enter, which is all that can be done. Its output may turn LF
  // into CR LF, so the presenter then keeps to absolute moves and plain text.
  // Otherwise the terminal's terminfo entry, found by TERM, tells the
  // sequences it has.
  if (EnterRawMode()) SetPresenterAbilities(t.presenter, TerminalAbilitiesOf(std::getenv("TERM")));
  WriteAll(STDOUT_FILENO, t.enterModes, t.enterLength);
  InstallConsoleDevice(&gDevice);
  return true;
}
