// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The file operations of the platform contract on a POSIX file system:
// reading the data files, which must be regular files, replacing a file
// atomically and cleaning up after one killed midway, making folders and
// setting a file aside.
#include "posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/device.h"

namespace {

constexpr size_t kPathCapacity = 512;
constexpr char kTemporarySuffix[] = ".new";
// Names tried for the new file before the save gives up: each crash can leave
// one behind, and another save may be writing one at the same moment.
constexpr int kTemporaryAttempts = 100;
// A file the save creates where none was: what the user's umask allows.
constexpr mode_t kNewFileMode = 0666;
// The new file stays private while it is written; it takes the old file's
// permission bits before it is renamed into place.
constexpr mode_t kWritingMode = 0600;
constexpr mode_t kPermissionBits = 0777;
// Folders the game makes are the user's alone, as the base directory rules ask.
constexpr mode_t kFolderMode = 0700;

}  // namespace

const char kNotRegularFile[] = "Not a regular file";

void SetReason(char (&reason)[kFileErrorSize], const char* text) {
  std::snprintf(reason, sizeof reason, "%s", text);
}

namespace {

// Writes everything, going on after interruptions and short writes.
bool WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

// Creates the new file beside `name` in `folder` under a name nothing has:
// O_EXCL refuses a name that exists (a link included, which is never
// followed), so a link planted there or a leftover of a crash only moves the
// save to the next name.
int CreateTemporary(int folder, const char* name, mode_t mode, char (&temporary)[kPathCapacity]) {
  const long pid = static_cast<long>(getpid());
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    int needed = std::snprintf(temporary, sizeof temporary, "%s%s-%ld-%d", name, kTemporarySuffix,
                               pid, attempt);
    if (needed < 0 || static_cast<size_t>(needed) >= sizeof temporary) return -1;
    int fd = openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

}  // namespace

bool CopyPath(char* out, size_t size, const char* first, const char* second) {
  int needed = std::snprintf(out, size, "%s%s", first, second);
  return needed >= 0 && static_cast<size_t>(needed) < size;
}

bool FolderOf(const char* path, char* folder, size_t size) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return std::snprintf(folder, size, ".") > 0;
  auto length = static_cast<int>(slash - path);
  if (length == 0) length = 1;  // the root folder
  int needed = std::snprintf(folder, size, "%.*s", length, path);
  return needed > 0 && static_cast<size_t>(needed) < size;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
//
// O_NONBLOCK keeps the open itself from waiting (a FIFO with no writer would
// block it forever); fstat then refuses whatever is not a regular file before
// a byte is read. O_NOCTTY: opening a terminal device never makes it ours.

FileHandle OpenFileForReading(const char* path, char (&reason)[kFileErrorSize]) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    SetReason(reason, errno == ENOENT ? kNoSuchFile : std::strerror(errno));
    return kNoFile;
  }
  struct stat info;
  const char* refusal = nullptr;
  if (fstat(fd, &info) != 0) {
    refusal = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    refusal = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    refusal = kNotRegularFile;
  }
  if (refusal == nullptr) return fd;
  SetReason(reason, refusal);
  (void)close(fd);  // read-only and unread: nothing can be lost
  return kNoFile;
}

ptrdiff_t ReadFromFile(FileHandle file, void* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(static_cast<int>(file), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void CloseFileForReading(FileHandle file) {
  (void)close(static_cast<int>(file));  // read-only: nothing can be lost
}

// ---------------------------------------------------------------------------
// Replacing a file
// ---------------------------------------------------------------------------

bool ReplaceFileAt(int folder, const char* name, const void* bytes, size_t length, int lookFlags,
                   char (&reason)[kFileErrorSize]) {
  // The old file's permission bits go to the new one; a name that holds a
  // folder, a FIFO or a device is left alone.
  struct stat old;
  mode_t createMode = kNewFileMode;
  bool keepMode = false;
  if (fstatat(folder, name, &old, lookFlags) == 0) {
    if (S_ISDIR(old.st_mode)) {
      SetReason(reason, std::strerror(EISDIR));
      return false;
    }
    if (S_ISREG(old.st_mode)) {
      createMode = kWritingMode;
      keepMode = true;
    } else if (!S_ISLNK(old.st_mode)) {
      SetReason(reason, kNotRegularFile);
      return false;
    }
  } else if (errno != ENOENT) {
    SetReason(reason, std::strerror(errno));
    return false;
  }

  char temporary[kPathCapacity];
  int fd = CreateTemporary(folder, name, createMode, temporary);
  if (fd < 0) {
    SetReason(reason, std::strerror(errno));
    return false;
  }
  bool done = WriteAll(fd, static_cast<const char*>(bytes), length);
  if (done && keepMode) done = fchmod(fd, old.st_mode & kPermissionBits) == 0;
  done = done && fsync(fd) == 0;
  // The first failure's reason is kept: closing or removing after it must not
  // replace it.
  if (!done) SetReason(reason, std::strerror(errno));
  if (close(fd) != 0 && done) {
    SetReason(reason, std::strerror(errno));
    done = false;
  }
  if (done && renameat(folder, temporary, folder, name) != 0) {
    SetReason(reason, std::strerror(errno));
    done = false;
  }
  if (!done) {
    // The old file was never touched; only the new one goes.
    (void)unlinkat(folder, temporary, 0);  // a leftover could not block a later save anyway
    return false;
  }
  return true;
}

bool WriteFileAtomically(const char* path, const void* bytes, size_t length,
                         char (&reason)[kFileErrorSize]) {
  // A link at the path is looked through for the old file's permission bits
  // (a link to a FIFO is left alone); the rename then replaces the link.
  if (!ReplaceFileAt(AT_FDCWD, path, bytes, length, 0, reason)) return false;
  KeepReplacedFile(path);
  return true;
}

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------

// The kernel keeps the working directory as the folder itself, so the path
// getcwd gives has no link in it.
bool WorkingFolder(char* out, size_t size) { return size > 0 && getcwd(out, size) != nullptr; }

bool MakeFolders(const char* path, char (&reason)[kFileErrorSize]) {
  char partial[kPathCapacity];
  if (!CopyPath(partial, sizeof partial, path) || partial[0] == '\0') {
    SetReason(reason, std::strerror(ENAMETOOLONG));
    return false;
  }
  // Each folder from the top down; one that exists already is passed.
  for (char* slash = std::strchr(partial + 1, '/');; slash = std::strchr(slash + 1, '/')) {
    if (slash != nullptr) *slash = '\0';
    if (mkdir(partial, kFolderMode) != 0 && errno != EEXIST) {
      SetReason(reason, std::strerror(errno));
      return false;
    }
    if (slash == nullptr) break;
    *slash = '/';
  }
  struct stat info;
  if (stat(path, &info) != 0) {
    SetReason(reason, std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    SetReason(reason, std::strerror(ENOTDIR));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Setting a file aside, and what killed saves leave
// ---------------------------------------------------------------------------

bool RenameFile(const char* from, const char* to) {
  // rename() would replace a file at `to`; a name taken is refused first.
  // Only another program of the same user could take it in between.
  struct stat info;
  if (lstat(to, &info) == 0 || errno != ENOENT) return false;
  if (std::rename(from, to) != 0) return false;
  KeepReplacedFile(to);
  return true;
}

// The process id in a leftover's name after its "path.new-", when the rest
// of the name is digits, '-' and digits; 0 otherwise.
long LeftoverProcess(const char* tail) {
  char* end = nullptr;
  const long process = std::strtol(tail, &end, 10);
  if (end == tail || *tail < '0' || *tail > '9' || *end != '-' || end[1] < '0' || end[1] > '9') {
    return 0;
  }
  for (const char* c = end + 1; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
  }
  return process;
}

// Whether a process of that id runs: one of another user's answers EPERM.
bool ProcessRuns(long process) {
  if (process == static_cast<long>(getpid())) return false;  // this game saves nothing yet
  return kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

int RemoveLeftoverFiles(const char* path) {
  char folder[kPathCapacity];
  char prefix[kPathCapacity];
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  if (!FolderOf(path, folder, sizeof folder) || !CopyPath(prefix, sizeof prefix, name, ".new-"))
    return 0;
  DIR* entries = opendir(folder);
  if (entries == nullptr) return 0;  // no folder, no leftovers
  const size_t prefixLength = std::strlen(prefix);
  int removed = 0;
  for (const dirent* entry = readdir(entries); entry != nullptr; entry = readdir(entries)) {
    if (std::strncmp(entry->d_name, prefix, prefixLength) != 0) continue;
    const long process = LeftoverProcess(entry->d_name + prefixLength);
    if (process <= 0 || ProcessRuns(process)) continue;
    char leftover[kPathCapacity];
    const int needed = std::snprintf(leftover, sizeof leftover, "%s/%s", folder, entry->d_name);
    if (needed < 0 || static_cast<size_t>(needed) >= sizeof leftover) continue;
    if (unlink(leftover) == 0) ++removed;
  }
  (void)closedir(entries);  // read-only: nothing is lost if closing fails
  return removed;
}
