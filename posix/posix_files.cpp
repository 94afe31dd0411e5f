// The file operations of the platform contract on a POSIX file system:
// reading the data files, which must be regular files, and replacing a file
// atomically.
#include "posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

constexpr char kNotRegularFile[] = "Not a regular file";

void SetReason(char (&reason)[kFileErrorSize], const char* text) {
  std::snprintf(reason, sizeof reason, "%s", text);
}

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

// Creates the new file beside `path` under a name nothing has: O_EXCL refuses
// a name that exists (a link included, which is never followed), so a link
// planted there or a leftover of a crash only moves the save to the next name.
int CreateTemporary(const char* path, mode_t mode, char (&temporary)[kPathCapacity]) {
  const long pid = static_cast<long>(getpid());
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    int needed = std::snprintf(temporary, sizeof temporary, "%s%s-%ld-%d", path, kTemporarySuffix,
                               pid, attempt);
    if (needed < 0 || static_cast<size_t>(needed) >= sizeof temporary) return -1;
    int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

}  // namespace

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
    SetReason(reason, std::strerror(errno));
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

bool WriteFileAtomically(const char* path, const void* bytes, size_t length) {
  // The old file's permission bits go to the new one; a path that holds a
  // folder, a FIFO or a device is left alone.
  struct stat old;
  mode_t createMode = kNewFileMode;
  bool keepMode = false;
  if (stat(path, &old) == 0) {
    if (!S_ISREG(old.st_mode)) return false;
    createMode = kWritingMode;
    keepMode = true;
  } else if (errno != ENOENT) {
    return false;
  }

  char temporary[kPathCapacity];
  int fd = CreateTemporary(path, createMode, temporary);
  if (fd < 0) return false;
  bool done = WriteAll(fd, static_cast<const char*>(bytes), length);
  if (done && keepMode) done = fchmod(fd, old.st_mode & kPermissionBits) == 0;
  done = done && fsync(fd) == 0;
  done = close(fd) == 0 && done;
  done = done && std::rename(temporary, path) == 0;
  if (!done) {
    // The old file was never touched; only the new one goes.
    (void)unlink(temporary);  // a leftover could not block a later save anyway
    return false;
  }
  KeepReplacedFile(path);
  return true;
}
