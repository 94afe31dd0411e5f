// The file operations of the platform contract on POSIX.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/device.h"

namespace {

constexpr size_t kPathCapacity = 512;
constexpr char kTemporarySuffix[] = ".new";
constexpr mode_t kNewFileMode = 0644;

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
