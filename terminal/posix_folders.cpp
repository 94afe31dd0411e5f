// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The POSIX backend's own part of the file operations: where the user's data,
// the user's state and the program are, the user's language, and how a
// replaced file is made to last on disk.
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/device.h"
#include "posix/posix_files.h"

namespace {

constexpr size_t kPathCapacity = 512;
// Where Linux shows the running program's file.
constexpr char kOwnExecutableLink[] = "/proc/self/exe";
// Below the home folder when XDG_DATA_HOME or XDG_STATE_HOME names none.
constexpr char kDefaultDataBelowHome[] = "/.local/share";
constexpr char kDefaultStateBelowHome[] = "/.local/state";

// The home folder: $HOME, else the password database's entry for this user.
const char* HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0' ? entry->pw_dir
                                                                                  : nullptr;
}

}  // namespace

// Makes the rename durable by syncing the folder. By now the path holds the new
// content and the old is gone, so a failure here cannot be reported as "old
// file kept".
void KeepReplacedFile(const char* path) {
  char folder[kPathCapacity];
  if (!FolderOf(path, folder, sizeof folder)) return;
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);  // some file systems cannot sync a folder; nothing else to do
  (void)close(fd);  // a read-only descriptor: nothing is lost if closing fails
}

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------

bool ExecutableFolder(char* out, size_t size) {
  if (size == 0) return false;
  ssize_t length = readlink(kOwnExecutableLink, out, size - 1);
  // No /proc (another system, a chroot without it): the caller does without.
  if (length <= 0 || static_cast<size_t>(length) >= size - 1) return false;
  out[length] = '\0';
  char* slash = std::strrchr(out, '/');
  if (slash == nullptr) return false;
  *(slash == out ? slash + 1 : slash) = '\0';
  return true;
}

namespace {

// A base directory: the variable when it holds an absolute path (the base
// directory rules ignore a relative one), else its default below the home.
bool BaseFolder(const char* variable, const char* belowHome, char* out, size_t size) {
  const char* xdg = std::getenv(variable);
  if (xdg != nullptr && xdg[0] == '/') return CopyPath(out, size, xdg);
  const char* home = HomeFolder();
  return home != nullptr && CopyPath(out, size, home, belowHome);
}

}  // namespace

bool UserDataFolder(char* out, size_t size) {
  return BaseFolder("XDG_DATA_HOME", kDefaultDataBelowHome, out, size);
}

bool UserStateFolder(char* out, size_t size) {
  return BaseFolder("XDG_STATE_HOME", kDefaultStateBelowHome, out, size);
}

// ---------------------------------------------------------------------------
// The user's language
// ---------------------------------------------------------------------------

// On POSIX systems the locale variables, which main reads, are the user's
// language; there is nothing beyond them to ask.
bool UserLanguage(char* /*out*/, size_t /*size*/) { return false; }
