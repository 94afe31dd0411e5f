// The POSIX backend's own part of the file operations: where the user's data
// and the program are, and how a replaced file is made to last on disk.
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

// The folder of `path` ("." for a bare name), for syncing the rename.
bool FolderOf(const char* path, char (&folder)[kPathCapacity]) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return std::snprintf(folder, sizeof folder, ".") > 0;
  auto length = static_cast<int>(slash - path);
  if (length == 0) length = 1;  // the root folder
  int needed = std::snprintf(folder, sizeof folder, "%.*s", length, path);
  return needed > 0 && static_cast<size_t>(needed) < sizeof folder;
}

}  // namespace

// Makes the rename durable by syncing the folder. By now the path holds the new
// content and the old is gone, so a failure here cannot be reported as "old
// file kept".
void KeepReplacedFile(const char* path) {
  char folder[kPathCapacity];
  if (!FolderOf(path, folder)) return;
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

bool UserDataFolder(char* out, size_t size) {
  // The base directory rules: a relative XDG_DATA_HOME is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return CopyPath(out, size, xdg);
  const char* home = HomeFolder();
  return home != nullptr && CopyPath(out, size, home, kDefaultDataBelowHome);
}
