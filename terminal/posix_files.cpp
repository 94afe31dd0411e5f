// The file operations of the platform contract on POSIX: reading the data
// files, which must be regular files, and replacing a file atomically.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/device.h"

namespace {

constexpr size_t kPathCapacity = 512;
constexpr char kTemporarySuffix[] = ".new";
constexpr mode_t kNewFileMode = 0644;
// Where Linux shows the running program's file.
constexpr char kOwnExecutableLink[] = "/proc/self/exe";
// Below the home folder when XDG_DATA_HOME names none.
constexpr char kDefaultDataBelowHome[] = "/.local/share";

// Copies a path into out; false when it does not fit.
bool CopyPath(char* out, size_t size, const char* first, const char* second = "") {
  int needed = std::snprintf(out, size, "%s%s", first, second);
  return needed >= 0 && static_cast<size_t>(needed) < size;
}

// The home folder: $HOME, else the password database's entry for this user.
const char* HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0' ? entry->pw_dir
                                                                                  : nullptr;
}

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
  char temporary[kPathCapacity];
  int needed = std::snprintf(temporary, sizeof temporary, "%s%s", path, kTemporarySuffix);
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof temporary) return false;

  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return false;
  bool written = WriteAll(fd, static_cast<const char*>(bytes), length);
  written = fsync(fd) == 0 && written;
  written = close(fd) == 0 && written;
  if (!written || std::rename(temporary, path) != 0) {
    // Best effort: a temporary file left behind is overwritten by the next save.
    unlink(temporary);
    return false;
  }
  return true;
}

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

bool UserDataFolder(char* out, size_t size) {
  // The base directory rules: a relative XDG_DATA_HOME is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return CopyPath(out, size, xdg);
  const char* home = HomeFolder();
  return home != nullptr && CopyPath(out, size, home, kDefaultDataBelowHome);
}
