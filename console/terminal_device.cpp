// The terminal device: raw mode and the alternate screen, key reading through
// the decoder into a queue, presenting and pacing, resize handling, and the one
// restore routine that every way out of the process runs.
#include "console/terminal_device.h"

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
#include "console/key_decoder.h"
#include "console/presenter.h"
#include "console/screen_buffer.h"

namespace {

constexpr int kKeyQueueSize = 1024;
constexpr int kReadChunkBytes = 64;
constexpr size_t kFarewellCapacity = 4096;
constexpr size_t kCodesetNameSize = 64;
constexpr size_t kAlternateStackSize = 64 * 1024;
constexpr int kWriteRetryMs = 100;

// Alternate screen ("a new console window"), cursor hidden, autowrap off so the
// bottom-right cell never scrolls, cursor home; then ask whether the terminal
// has synchronized output (the reply arrives as input, read by the decoder).
constexpr char kEnterGameMode[] =
    "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[H"
    "\x1b[?2026$p";
// End any frame in progress, default colours, cursor shown, autowrap on, cursor
// keys and keypad back to normal, main screen.
constexpr char kLeaveGameMode[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1l\x1b>\x1b[?1049l";

constexpr const char* kNotTerminalMessage =
    "kingsgate: standard input and output must be a terminal\n";

const int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

termios gSavedModes;
std::atomic<bool> gActive{false};
std::atomic_flag gRestored = ATOMIC_FLAG_INIT;
char gFarewell[kFarewellCapacity];
std::atomic<size_t> gFarewellLength{0};
int gWakePipe[2] = {-1, -1};
volatile sig_atomic_t gResized = 0;
alignas(16) char gAlternateStack[kAlternateStackSize];

Presenter gPresenter;
KeyDecoder gDecoder;
int gKeys[kKeyQueueSize];
int gKeyHead = 0;
int gKeyCount = 0;
bool gInputEnded = false;
int64_t gLastFrameMs = 0;

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Async-signal-safe: survives interruptions and a non-blocking descriptor.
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
      poll(&p, 1, kWriteRetryMs);
    } else {
      return;
    }
  }
}

// Safe to run twice and from a signal handler: only write() and tcsetattr().
void RestoreTerminal() {
  if (!gActive.load()) return;
  if (gRestored.test_and_set()) return;
  WriteAll(STDOUT_FILENO, kLeaveGameMode, sizeof kLeaveGameMode - 1);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSavedModes);
  size_t farewell = gFarewellLength.load();
  if (farewell > 0) WriteAll(STDOUT_FILENO, gFarewell, farewell);
}

// The handlers are installed with SA_RESETHAND: re-raising after the restore
// ends the process by the signal's default action, as if nothing had caught it.
void OnFatalSignal(int signal) {
  int savedErrno = errno;
  RestoreTerminal();
  errno = savedErrno;
  raise(signal);
}

void OnResize(int) {
  int savedErrno = errno;
  gResized = 1;
  char wake = 'w';
  if (write(gWakePipe[1], &wake, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = savedErrno;
}

void InstallHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction previous;
  if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN &&
      signal != SIGWINCH) {
    return;  // ignored by whoever started us (nohup): keep it so
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void InstallHandlers() {
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = gAlternateStack;
  stack.ss_size = sizeof gAlternateStack;
  sigaltstack(&stack, nullptr);
  for (int s : kTerminatingSignals) InstallHandler(s, OnFatalSignal, SA_RESETHAND);
  for (int s : kCrashSignals) InstallHandler(s, OnFatalSignal, SA_RESETHAND | SA_ONSTACK);
  InstallHandler(SIGWINCH, OnResize, SA_RESTART);
  std::atexit(RestoreTerminal);
  std::set_terminate([] {
    RestoreTerminal();
    std::abort();
  });
}

bool EnterRawMode() {
  termios raw = gSavedModes;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  // ISIG stays on: Ctrl-C interrupts as on the console the game was made for.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // A suspended game would leave the shell on the alternate screen in raw mode;
  // Ctrl-Z reaches the game as its key code instead.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  return tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

void ReadTerminalSize() {
  winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    ResizePresenter(gPresenter, size.ws_col, size.ws_row);
  } else {
    ResizePresenter(gPresenter, gPresenter.columns, gPresenter.rows);
  }
}

void DrainWakePipe() {
  char sink[64];
  while (read(gWakePipe[0], sink, sizeof sink) > 0) {
  }
}

void ServiceResize() {
  if (!gResized) return;
  gResized = 0;
  DrainWakePipe();
  ReadTerminalSize();
}

void PresentNow() {
  ServiceResize();
  gPresenter.syncOutput = gDecoder.syncOutputReport == 1;
  size_t length = RenderPresentation(gPresenter, EmulatedScreen());
  if (length > 0) WriteAll(STDOUT_FILENO, gPresenter.out, length);
}

// How many input bytes can be decoded without any chance of overflowing the queue.
int RoomForBytes() { return (kKeyQueueSize - gKeyCount) / kMaxKeysPerByte; }

void QueueCodes(const int* codes, int count) {
  for (int i = 0; i < count && gKeyCount < kKeyQueueSize; ++i) {
    gKeys[(gKeyHead + gKeyCount) % kKeyQueueSize] = codes[i];
    ++gKeyCount;
  }
}

void FlushTimedOutEscape() {
  if (RoomForBytes() <= 0) return;
  int codes[kMaxKeysPerByte];
  QueueCodes(codes, FlushKeyDecoder(gDecoder, NowMs(), codes));
}

// Reads what standard input holds now, never waiting. Bytes that find no room
// in the queue stay in the terminal's own buffer until the game catches up.
void ReadAvailableInput() {
  while (!gInputEnded) {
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
        gInputEnded = true;
        break;
      }
      int64_t now = NowMs();
      int codes[kMaxKeysPerByte];
      for (ssize_t i = 0; i < count; ++i) {
        QueueCodes(codes, FeedKeyByte(gDecoder, bytes[i], now, codes));
      }
      continue;
    }
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) gInputEnded = true;
    break;
  }
  FlushTimedOutEscape();
}

// Blocks in poll() until input, a resize or the Esc timeout, at most timeoutMs
// (-1: no limit), then reads what came.
void WaitForEvents(int timeoutMs) {
  int escape = KeyDecoderTimeout(gDecoder, NowMs());
  if (escape >= 0 && (timeoutMs < 0 || escape < timeoutMs)) timeoutMs = escape;
  bool watchInput = !gInputEnded && RoomForBytes() > 0;
  pollfd fds[2] = {{watchInput ? STDIN_FILENO : -1, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
  poll(fds, 2, timeoutMs);
  ReadAvailableInput();
}

// Waits until the monotonic clock reaches deadlineMs, reading keys into the
// queue and repainting after a resize meanwhile.
void WaitUntil(int64_t deadlineMs) {
  for (;;) {
    int64_t now = NowMs();
    if (now >= deadlineMs) break;
    WaitForEvents(static_cast<int>(deadlineMs - now));
    if (gResized) PresentNow();
  }
}

class TerminalDevice final : public ConsoleDevice {
 public:
  // The polling paths repaint after a resize too, so a game that polls
  // instead of waiting still follows the terminal's size.
  bool KeyWaiting() override {
    if (gResized) PresentNow();
    if (gKeyCount == 0) ReadAvailableInput();
    return gKeyCount > 0;
  }

  int ReadKey() override {
    if (gKeyCount == 0 && !WaitForKey()) return -1;
    int code = gKeys[gKeyHead];
    gKeyHead = (gKeyHead + 1) % kKeyQueueSize;
    --gKeyCount;
    return code;
  }

  bool WaitForKey() override {
    PresentNow();
    for (;;) {
      ReadAvailableInput();
      if (gKeyCount > 0) return true;
      if (gInputEnded) return false;
      WaitForEvents(-1);
      if (gResized) PresentNow();
    }
  }

  void Sleep(int milliseconds) override {
    PresentNow();
    WaitUntil(NowMs() + milliseconds);
  }

  void PresentFrame() override {
    WaitUntil(gLastFrameMs + kFramePeriodMs);
    PresentNow();
    gLastFrameMs = NowMs();
  }

  void Present() override { PresentNow(); }

  int64_t WallClockSeconds() override {
    if (gResized) PresentNow();
    return static_cast<int64_t>(std::time(nullptr));
  }

  void LeaveFarewellText(const char* shiftJisText) override {
    size_t used = gFarewellLength.load();
    size_t added =
        ConvertShiftJisText(gPresenter, shiftJisText, gFarewell + used, kFarewellCapacity - used);
    gFarewellLength.store(used + added);
  }

  [[noreturn]] void Exit(int status) override {
    PresentNow();
    RestoreTerminal();
    std::exit(status);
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

}  // namespace

bool StartTerminalConsole() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
      tcgetattr(STDIN_FILENO, &gSavedModes) != 0) {
    std::fputs(kNotTerminalMessage, stderr);
    return false;
  }
  char codeset[kCodesetNameSize];
  ReadTerminalCodeset(codeset, sizeof codeset);
  OpenPresenter(gPresenter, codeset);
  ResetKeyDecoder(gDecoder);
  if (pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) gWakePipe[0] = gWakePipe[1] = -1;
  ReadTerminalSize();
  InstallHandlers();
  gActive.store(true);
  EnterRawMode();
  WriteAll(STDOUT_FILENO, kEnterGameMode, sizeof kEnterGameMode - 1);
  gLastFrameMs = NowMs() - kFramePeriodMs;
  InstallConsoleDevice(&gDevice);
  return true;
}
