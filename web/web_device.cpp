// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The browser device: the console device in a web page, on the terminal
// emulator the page shows (xterm.js). It is the POSIX terminal's shape without
// POSIX: the presenter's bytes go to the page's terminal, the bytes the
// terminal sends for keys go through the key decoder into the shared key
// queue, and every wait hands the thread back to the browser (Asyncify), so
// the page never freezes and a game waiting for a key runs no timer at all. The page's side
// is web/site/page.js: the object it passes as Module.page.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/console.h"
#include "console/device.h"
#include "console/queued_device.h"
#include "console/screen_buffer.h"
#include "protocol/key_decoder.h"
#include "protocol/presenter.h"

namespace {

// ---------------------------------------------------------------------------
// The page's side
// ---------------------------------------------------------------------------
//
// Thin calls into the page. Bytes cross as copies: the terminal parses what
// it is given later, after the game has drawn the next frame into the same
// buffer.

// Shows bytes of the terminal's protocol on the page's terminal.
EM_JS(void, PageWrite, (const char* bytes, int length),
      { Module.page.write(HEAPU8.slice(bytes, bytes + length)); });

// Moves up to `room` bytes the terminal has sent into `buffer`, never
// waiting; answers how many.
EM_JS(int, PageTakeInput, (uint8_t * buffer, int room),
      { return Module.page.takeInput(HEAPU8.subarray(buffer, buffer + room)); });

// Returns to the browser until the terminal sends something or, unless
// `timeoutMs` is negative, that many milliseconds have passed.
EM_ASYNC_JS(void, PageWaitForInput, (int timeoutMs),
            { await Module.page.waitForInput(timeoutMs); });

// Sizes the page's terminal to the game.
EM_JS(void, PageResize, (int columns, int rows), { Module.page.resize(columns, rows); });

// Hands the page one UTF-8 sentence for its live region.
EM_JS(void, PageAnnounce, (const char* text), { Module.page.announce(UTF8ToString(text)); });

// Adds UTF-8 text below the terminal, line breaks as given.
EM_JS(void, PageNote, (const char* text), { Module.page.note(UTF8ToString(text)); });

// Tells the page the game has ended with `status`, then never returns: the
// game's thread stays suspended, running nothing, until the page is left.
// (Ending the runtime from inside a resumed wait would throw where nothing can
// catch it.)
EM_ASYNC_JS(void, PageEnded, (int status), {
  Module.page.ended(status);
  await new Promise(function(){});
});

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

constexpr int kReadChunkBytes = 64;
// The most bytes a line of text (farewell, announcement) can take in UTF-8.
constexpr size_t kTextLineCapacity = 1024;
// Ctrl-C ends the game at once, as the interrupt does on the other systems;
// the status a shell would show for it.
constexpr int kCtrlC = 3;
constexpr int kInterruptedStatus = 128 + 2;

// The page's terminal is fresh: only the cursor and autowrap need setting (no
// visible cursor; writing the last column never scrolls). Then the question
// whether it has synchronized output, answered as input.
constexpr char kEnterModes[] = "\x1b[?25l\x1b[?7l\x1b[H\x1b[?2026$p";

struct Browser {
  Presenter presenter;
  KeyDecoder decoder;
};

Browser gBrowser;

int64_t NowMs() { return static_cast<int64_t>(emscripten_get_now()); }

// ---------------------------------------------------------------------------
// Showing the screen
// ---------------------------------------------------------------------------
//
// One write per update, as on a terminal: the page's terminal parses it as
// one piece, so it never shows half an update.

void ShowScreen(bool repaint) {
  Browser& b = gBrowser;
  if (repaint) ForgetTerminalContent(b.presenter);
  b.presenter.syncOutput = b.decoder.syncOutput == SyncOutputReply::kSupported;
  const size_t length = RenderScreen(b.presenter, EmulatedScreen());
  if (length > 0) PageWrite(b.presenter.out, static_cast<int>(length));
}

void SizeTerminal(int columns, int rows) {
  PageResize(columns, rows);
  ResizePresenter(gBrowser.presenter, columns, rows);
}

// ---------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------
//
// The key queue, the waits and the frames' pace are the shared device's
// (console/queued_device.h); this one takes the bytes the page's terminal
// sent through the key decoder into that queue, and writes the presenter's
// frames to the page. The page keeps what the terminal sends until the game
// asks; it is taken only as far as the queue has room for what the bytes can
// decode to. Every wait hands the thread back to the browser.

class BrowserDevice final : public QueuedDevice {
 public:
  int64_t WallClockSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }

  // The page is the user's own screen here, and it stays: what is left for
  // later is shown below the terminal at once, whole, where the terminal
  // would cut a line at its edge.
  void LeaveFarewellText(const char* shiftJisText) override {
    char text[kTextLineCapacity];
    ConvertShiftJisText(gBrowser.presenter, shiftJisText, text, sizeof text);
    PageNote(text);
  }

  void LeaveErrorNote(const char* text) override { PageNote(text); }

  // The page reads it out in its screen-reader mode and lets it go otherwise.
  void Announce(const char* shiftJisText) override {
    char text[kTextLineCapacity];
    ConvertShiftJisText(gBrowser.presenter, shiftJisText, text, sizeof text);
    PageAnnounce(text);
  }

  void RequireScreenSize(int columns, int rows) override {
    Presenter& p = gBrowser.presenter;
    RequirePresenterSize(p, columns, rows);
    SizeTerminal(p.minColumns, p.minRows);
  }

  // The page keeps the last picture and says the game has ended.
  [[noreturn]] void ExitGame(int status) override {
    ShowScreen(false);
    PageEnded(status);
    std::abort();  // never reached: PageEnded does not return
  }

 protected:
  // Decodes what the page holds now, never waiting, and a lone Esc whose
  // time is up. The page is never closed under a waiting game, so input
  // never ends.
  void ReadInput() override {
    Browser& b = gBrowser;
    int codes[kMaxKeysPerByte];
    for (;;) {
      int room = RoomForBytes();
      if (room > kReadChunkBytes) room = kReadChunkBytes;
      if (room <= 0) break;
      uint8_t bytes[kReadChunkBytes];
      const int count = PageTakeInput(bytes, room);
      if (count <= 0) break;
      const int64_t now = NowMs();
      for (int i = 0; i < count; ++i) {
        QueueCodes(codes, FeedKeyByte(b.decoder, bytes[i], now, codes));
      }
    }
    if (RoomForBytes() > 0) QueueCodes(codes, FlushKeyDecoder(b.decoder, NowMs(), codes));
  }

  // Returns to the browser until the terminal sends something, a lone Esc's
  // time is up or the time given has passed. Without a deadline no timer
  // runs; with a full queue the page's bytes wait there, and only the time
  // counts.
  void WaitForInput(int timeoutMs) override {
    const int escape = KeyDecoderTimeout(gBrowser.decoder, ::NowMs());
    if (escape >= 0 && (timeoutMs < 0 || escape < timeoutMs)) timeoutMs = escape;
    if (RoomForBytes() > 0) {
      PageWaitForInput(timeoutMs);
    } else if (timeoutMs >= 0) {
      emscripten_sleep(static_cast<unsigned>(timeoutMs));
    }
  }

  void Present() override { ShowScreen(TakeRepaintRequest(keys)); }
  int64_t NowMs() override { return ::NowMs(); }

 private:
  int RoomForBytes() const { return KeyQueueRoom(keys) / kMaxKeysPerByte; }

  // Ctrl-C is the device's own: no second code of a two-code key and no
  // byte of converted text is 3, so every 3 here is that key.
  void QueueCodes(const int* codes, int count) {
    for (int i = 0; i < count; ++i) {
      if (codes[i] == kCtrlC) ExitGame(kInterruptedStatus);
      QueueKeyCode(keys, codes[i]);
    }
  }
};

BrowserDevice gDevice;

}  // namespace

bool StartConsoleDevice() {
  Browser& b = gBrowser;
  // xterm.js speaks UTF-8 and answers to xterm's name: the page ships it, so
  // what it understands is known.
  OpenPresenter(b.presenter);
  SetPresenterAbilities(b.presenter, TerminalAbilitiesFor("xterm"));
  b.presenter.monochrome = NoColourAsked();
  ResetKeyDecoder(b.decoder);
  SizeTerminal(kMinScreenColumns, kMinScreenRows);
  PageWrite(kEnterModes, static_cast<int>(std::strlen(kEnterModes)));
  InstallConsoleDevice(&gDevice);
  return true;
}
