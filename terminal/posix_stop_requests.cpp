// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Holding off the requests to stop the world tool while it has something to
// undo, for its contract on POSIX (worldtool/tool_signals.h).
#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "worldtool/tool_signals.h"

namespace {

constexpr int kSignalStatusBase = 128;  // as shells report a program a signal ended
constexpr int kStopSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
constexpr int kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

volatile sig_atomic_t gCaught = 0;
bool gCatching = false;
bool gChanged[kStopSignalCount];
struct sigaction gSaved[kStopSignalCount];

void Note(int signal) {
  if (gCaught == 0) gCaught = signal;
}

}  // namespace

void CatchStopRequests() {
  gCaught = 0;
  gCatching = true;
  for (int i = 0; i < kStopSignalCount; ++i) {
    struct sigaction action = {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    gChanged[i] = false;
    if (sigaction(kStopSignals[i], nullptr, &gSaved[i]) != 0) continue;
    // A request the caller was started to ignore (a job in the background)
    // stays ignored, as a shell leaves it.
    if (gSaved[i].sa_handler == SIG_IGN) continue;
    gChanged[i] = sigaction(kStopSignals[i], &action, nullptr) == 0;
  }
}

int CaughtStopRequest() { return gCaught; }

void StopCatchingStopRequests() {
  if (!gCatching) return;
  gCatching = false;
  for (int i = 0; i < kStopSignalCount; ++i) {
    if (gChanged[i]) sigaction(kStopSignals[i], &gSaved[i], nullptr);
  }
  const int caught = gCaught;
  if (caught == 0) return;
  // The request now does what it would have done at once.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, caught);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(caught);
  _exit(kSignalStatusBase + caught);  // the caller's own handler let it live
}
