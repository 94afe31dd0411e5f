// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Running another program on the caller's terminal and waiting for it, for
// the world tool (worldtool/tool_programs.h) on POSIX.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/device.h"
#include "worldtool/tool_programs.h"

extern char** environ;

namespace {

constexpr int kSignalStatusBase = 128;  // as shells report a program a signal ended
constexpr int kExecFailedStatus = 127;

// The program being waited for, for the handler that passes signals on.
volatile sig_atomic_t gChild = 0;

void PassOn(int signal) {
  if (gChild > 0) (void)kill(static_cast<pid_t>(gChild), signal);  // it may have just ended
}

// Signal dispositions the wait changes, each next to the one it replaces.
struct Disposition {
  int signal;
  void (*handler)(int);
  struct sigaction saved;
};

// The environment with `settings` over it.
std::vector<std::string> Environment(const char* const* settings) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    const size_t nameLength = equals != nullptr ? static_cast<size_t>(equals - *entry) + 1 : 0;
    bool replaced = false;
    for (const char* const* s = settings; s != nullptr && *s != nullptr; ++s) {
      replaced = replaced || (nameLength > 0 && std::strncmp(*entry, *s, nameLength) == 0);
    }
    if (!replaced) entries.emplace_back(*entry);
  }
  for (const char* const* s = settings; s != nullptr && *s != nullptr; ++s)
    entries.emplace_back(*s);
  return entries;
}

void SetReason(char (&reason)[kFileErrorSize], int error) {
  std::snprintf(reason, sizeof reason, "%s", std::strerror(error));
}

// In the child, between fork and exec: only async-signal-safe calls. A
// failure is written to `report` as its errno, which the parent reads.
[[noreturn]] void StartChild(const char* program, const char* const* args, const char* folder,
                             char* const* environment, int report) {
  int error = 0;
  if (chdir(folder) != 0) {
    error = errno;
  } else {
    execve(program, const_cast<char* const*>(args), environment);
    error = errno;
  }
  (void)!write(report, &error, sizeof error);  // the parent then sees the failure, or at worst 127
  _exit(kExecFailedStatus);
}

}  // namespace

int RunProgram(const char* program, const char* const* args, const char* folder,
               const char* const* settings, char (&reason)[kFileErrorSize]) {
  const std::vector<std::string> entries = Environment(settings);
  std::vector<char*> environment;
  for (const std::string& entry : entries) environment.push_back(const_cast<char*>(entry.c_str()));
  environment.push_back(nullptr);

  // A pipe closed by a successful exec: anything read from it is the
  // child's errno.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    SetReason(reason, errno);
    return -1;
  }

  Disposition dispositions[] = {
      {SIGINT, SIG_IGN, {}}, {SIGQUIT, SIG_IGN, {}}, {SIGHUP, PassOn, {}}, {SIGTERM, PassOn, {}}};
  // The child must start with the dispositions the caller had, so they are
  // changed in the parent only once it has forked; signals wait meanwhile.
  sigset_t held;
  sigset_t previousMask;
  sigemptyset(&held);
  for (const Disposition& d : dispositions) sigaddset(&held, d.signal);
  sigprocmask(SIG_BLOCK, &held, &previousMask);

  const pid_t child = fork();
  if (child == 0) {
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    (void)close(report[0]);  // the child's copy of the read end: not needed
    StartChild(program, args, folder, environment.data(), report[1]);
  }
  const int forkError = errno;
  (void)close(report[1]);  // the parent only reads
  if (child < 0) {
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    (void)close(report[0]);
    SetReason(reason, forkError);
    return -1;
  }
  gChild = child;
  for (Disposition& d : dispositions) {
    struct sigaction action = {};
    action.sa_handler = d.handler;
    sigemptyset(&action.sa_mask);
    sigaction(d.signal, &action, &d.saved);
  }
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);

  int childError = 0;
  ssize_t got;
  do {
    got = read(report[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  (void)close(report[0]);  // read to its end: nothing is lost
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  const int waitError = errno;

  gChild = 0;
  for (const Disposition& d : dispositions) sigaction(d.signal, &d.saved, nullptr);

  if (got == static_cast<ssize_t>(sizeof childError)) {
    SetReason(reason, childError);
    return -1;
  }
  if (waited < 0) {
    SetReason(reason, waitError);
    return -1;
  }
  if (WIFSIGNALED(status)) return kSignalStatusBase + WTERMSIG(status);
  return WEXITSTATUS(status);
}
