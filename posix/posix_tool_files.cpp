// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's file operations on a POSIX file system: reading below a
// folder without following a link out of it, writing below one through no
// link, and the try command's private folders.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "posix/posix_files.h"
#include "worldtool/tool_files.h"

namespace {

// As many links as Linux follows on one path before it gives up with ELOOP.
constexpr int kMostLinks = 40;
// The folders a build makes: what the user's umask allows, as mkdir -p makes
// them. The try command's own is the user's alone.
constexpr mode_t kMadeFolderMode = 0777;
constexpr mode_t kPrivateFolderMode = 0700;
constexpr int kPrivateFolderAttempts = 100;
// A folder entered on the way down: never through a link, even one planted
// between the look and the open.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr char kIsALink[] = "Is a link";

bool Refuse(BelowRefusal& refusal, BelowProblem problem, const std::string& at, const char* reason,
            const std::string& link = "") {
  refusal.problem = problem;
  std::snprintf(refusal.at, sizeof refusal.at, "%s", at.c_str());
  std::snprintf(refusal.link, sizeof refusal.link, "%s", link.c_str());
  SetReason(refusal.reason, reason);
  return false;
}

// The names of a relative path, without the empty ones and ".".
std::vector<std::string> NamesOf(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = slash + 1;
  }
  return names;
}

// The folders entered on a walk down from a folder, each held open, so every
// name is looked up in the folder it is in and nothing on the way can be
// swapped under the walk.
class Walk {
 public:
  explicit Walk(int root) : fds_{root} {}
  ~Walk() {
    // Folders opened for reading: closing them loses nothing.
    for (size_t i = 1; i < fds_.size(); ++i) (void)close(fds_[i]);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  int Here() const { return fds_.back(); }
  bool AtRoot() const { return fds_.size() == 1; }
  void Enter(int fd, const std::string& name) {
    fds_.push_back(fd);
    names_.push_back(name);
  }
  void Up() {
    (void)close(fds_.back());
    fds_.pop_back();
    names_.pop_back();
  }
  // The path below the root of `name` in the folder reached.
  std::string PathOf(const std::string& name) const {
    std::string path;
    for (const std::string& folder : names_) path += folder + "/";
    return path + name;
  }

 private:
  std::vector<int> fds_;
  std::vector<std::string> names_;
};

// Goes down `relative` below `folder` to the folder that holds its last name,
// through no link; `make` makes the folders missing on the way. The holder's
// descriptor goes to `holder` (the caller closes it when it is not `folder`),
// its last name to `name`. Without `make`, a missing folder ends the walk
// with a holder of -1: everything below it would be new.
bool WalkToHolder(int folder, const char* relative, bool make, int& holder, std::string& name,
                  BelowRefusal& refusal) {
  const std::vector<std::string> names = NamesOf(relative);
  holder = -1;
  if (names.empty() || std::find(names.begin(), names.end(), "..") != names.end()) {
    return Refuse(refusal, BelowProblem::kFailed, relative, std::strerror(EINVAL));
  }
  int here = folder;
  std::string path;
  const auto leave = [&](BelowProblem problem, const char* reason) {
    if (here != folder) (void)close(here);  // a folder opened for reading
    return Refuse(refusal, problem, path, reason);
  };
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const char* step = names[i].c_str();
    path += (i > 0 ? "/" : "") + names[i];
    if (make && mkdirat(here, step, kMadeFolderMode) != 0 && errno != EEXIST) {
      return leave(BelowProblem::kFailed, std::strerror(errno));
    }
    struct stat info;
    if (fstatat(here, step, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && !make) {
        if (here != folder) (void)close(here);
        return true;
      }
      return leave(BelowProblem::kFailed, std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) return leave(BelowProblem::kLink, kIsALink);
    if (!S_ISDIR(info.st_mode)) return leave(BelowProblem::kNotFolder, std::strerror(ENOTDIR));
    const int next = openat(here, step, kFolderFlags);
    if (next < 0) {
      // Swapped for a link or a file since the look.
      const int error = errno;
      return leave(error == ELOOP ? BelowProblem::kLink : BelowProblem::kFailed,
                   error == ELOOP ? kIsALink : std::strerror(error));
    }
    if (here != folder) (void)close(here);
    here = next;
  }
  holder = here;
  name = names.back();
  return true;
}

// Lists one folder's entries, sorted, then goes into each folder among them.
bool ListFolder(int folder, const std::string& prefix,
                void (*visit)(const char* relative, EntryKind kind, void* context), void* context,
                char (&reason)[kFileErrorSize]) {
  // fdopendir takes the descriptor it is given: it gets one of its own.
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
  if (entries == nullptr) {
    SetReason(reason, std::strerror(errno));
    if (listing >= 0) (void)close(listing);
    return false;
  }
  std::vector<std::string> names;
  for (const dirent* entry = readdir(entries); entry != nullptr; entry = readdir(entries)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  (void)closedir(entries);  // read-only: nothing is lost if closing fails
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    struct stat info;
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone since
    const std::string path = prefix + name;
    const EntryKind kind = S_ISREG(info.st_mode)   ? EntryKind::kFile
                           : S_ISDIR(info.st_mode) ? EntryKind::kFolder
                           : S_ISLNK(info.st_mode) ? EntryKind::kLink
                                                   : EntryKind::kOther;
    visit(path.c_str(), kind, context);
    if (kind != EntryKind::kFolder) continue;
    const int inner = openat(folder, name.c_str(), kFolderFlags);
    if (inner < 0) {
      SetReason(reason, std::strerror(errno));
      return false;
    }
    const bool listed = ListFolder(inner, path + "/", visit, context, reason);
    (void)close(inner);  // read-only
    if (!listed) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------

FolderHandle OpenFolderForReading(const char* path, char (&reason)[kFileErrorSize]) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) SetReason(reason, errno == ENOENT ? kNoSuchFile : std::strerror(errno));
  return fd < 0 ? kNoFolder : fd;
}

FolderHandle OpenFolderForWriting(const char* path, bool make, BelowRefusal& refusal) {
  refusal = BelowRefusal{};
  std::string folder = path;
  // "dir/" would follow a link named dir: the slash is not part of the name.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (make) {
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
      if (mkdir(folder.substr(0, slash).c_str(), kMadeFolderMode) != 0 && errno != EEXIST) {
        Refuse(refusal, BelowProblem::kFailed, folder.substr(0, slash), std::strerror(errno));
        return kNoFolder;
      }
    }
    if (mkdir(folder.c_str(), kMadeFolderMode) != 0 && errno != EEXIST) {
      Refuse(refusal, BelowProblem::kFailed, folder, std::strerror(errno));
      return kNoFolder;
    }
  }
  const int fd = open(folder.c_str(), kFolderFlags);
  if (fd >= 0) return fd;
  const int error = errno;
  struct stat info;
  if (lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    Refuse(refusal, BelowProblem::kLink, folder, kIsALink);
  } else if (error == ENOENT) {
    Refuse(refusal, BelowProblem::kMissing, folder, kNoSuchFile);
  } else if (error == ENOTDIR) {
    Refuse(refusal, BelowProblem::kNotFolder, folder, std::strerror(ENOTDIR));
  } else {
    Refuse(refusal, BelowProblem::kFailed, folder, std::strerror(error));
  }
  return kNoFolder;
}

void CloseFolder(FolderHandle folder) {
  (void)close(static_cast<int>(folder));  // opened for reading: nothing can be lost
}

// ---------------------------------------------------------------------------
// Reading below a folder
// ---------------------------------------------------------------------------
//
// The path is resolved here, one name at a time, as the system would resolve
// it, each name looked up in the folder handle it is in. A link's text takes
// the link's place among the names still to go; a ".." at the folder given,
// or a link from the root, would leave it and is refused, naming the link.

FileHandle OpenFileBelow(FolderHandle folder, const char* relative, bool followLinks,
                         BelowRefusal& refusal) {
  refusal = BelowRefusal{};
  struct Step {
    std::string name;
    int link;  // the followed link whose text it comes from; -1: the path asked for
  };
  struct Followed {
    std::string at;
    std::string text;
  };
  std::deque<Step> steps;
  for (const std::string& name : NamesOf(relative)) steps.push_back({name, -1});
  std::vector<Followed> links;
  Walk walk(static_cast<int>(folder));
  while (!steps.empty()) {
    const Step step = steps.front();
    steps.pop_front();
    const bool fromLink = step.link >= 0;
    const std::string linkAt = fromLink ? links[step.link].at : relative;
    const std::string linkText = fromLink ? links[step.link].text : "";
    if (step.name == "..") {
      if (walk.AtRoot()) {
        Refuse(refusal, BelowProblem::kLinkLeaves, linkAt, std::strerror(EXDEV), linkText);
        return kNoFile;
      }
      walk.Up();
      continue;
    }
    const char* name = step.name.c_str();
    const std::string at = walk.PathOf(step.name);
    struct stat info;
    if (fstatat(walk.Here(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (error == ENOENT) {
        Refuse(refusal, fromLink ? BelowProblem::kLinkDangles : BelowProblem::kMissing, linkAt,
               kNoSuchFile, linkText);
      } else {
        Refuse(refusal, BelowProblem::kFailed, at, std::strerror(error));
      }
      return kNoFile;
    }
    if (S_ISLNK(info.st_mode)) {
      if (!followLinks) {
        Refuse(refusal, BelowProblem::kLink, at, kIsALink);
        return kNoFile;
      }
      char text[kBelowPathSize];
      const ssize_t length = readlinkat(walk.Here(), name, text, sizeof text);
      if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
        Refuse(refusal, BelowProblem::kFailed, at,
               std::strerror(length < 0 ? errno : ENAMETOOLONG));
        return kNoFile;
      }
      const std::string target(text, static_cast<size_t>(length));
      if (static_cast<int>(links.size()) >= kMostLinks) {
        Refuse(refusal, BelowProblem::kLinkLoop, at, std::strerror(ELOOP), target);
        return kNoFile;
      }
      if (target.empty() || target[0] == '/') {
        Refuse(refusal, BelowProblem::kLinkLeaves, at, std::strerror(EXDEV), target);
        return kNoFile;
      }
      links.push_back({at, target});
      const std::vector<std::string> names = NamesOf(target);
      for (auto it = names.rbegin(); it != names.rend(); ++it) {
        steps.push_front({*it, static_cast<int>(links.size()) - 1});
      }
      continue;
    }
    if (!steps.empty()) {
      if (!S_ISDIR(info.st_mode)) {
        Refuse(refusal, BelowProblem::kNotFolder, at, std::strerror(ENOTDIR));
        return kNoFile;
      }
      const int inner = openat(walk.Here(), name, kFolderFlags);
      if (inner < 0) {
        Refuse(refusal, BelowProblem::kFailed, at, std::strerror(errno));
        return kNoFile;
      }
      walk.Enter(inner, step.name);
      continue;
    }
    // The last name: a regular file, looked at before it is opened, so a FIFO
    // is never waited on and a device never opened.
    if (!S_ISREG(info.st_mode)) {
      Refuse(refusal, BelowProblem::kNotRegular, at,
             S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : kNotRegularFile);
      return kNoFile;
    }
    const int fd =
        openat(walk.Here(), name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      Refuse(refusal, BelowProblem::kFailed, at, std::strerror(errno));
      return kNoFile;
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      (void)close(fd);  // unread
      Refuse(refusal, BelowProblem::kNotRegular, at, kNotRegularFile);
      return kNoFile;
    }
    return fd;
  }
  // The path, or the links on it, named a folder.
  Refuse(refusal, BelowProblem::kNotRegular, relative, std::strerror(EISDIR));
  return kNoFile;
}

bool ListBelow(FolderHandle folder,
               void (*visit)(const char* relative, EntryKind kind, void* context), void* context,
               char (&reason)[kFileErrorSize]) {
  return ListFolder(static_cast<int>(folder), "", visit, context, reason);
}

// ---------------------------------------------------------------------------
// Writing below a folder
// ---------------------------------------------------------------------------

bool CanWriteBelow(FolderHandle folder, const char* relative, BelowRefusal& refusal) {
  refusal = BelowRefusal{};
  int holder;
  std::string name;
  const int root = static_cast<int>(folder);
  if (!WalkToHolder(root, relative, false, holder, name, refusal)) return false;
  if (holder < 0) return true;
  struct stat info;
  const bool there = fstatat(holder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  const int error = errno;
  if (holder != root) (void)close(holder);  // read-only
  if (!there) {
    return error == ENOENT ||
           Refuse(refusal, BelowProblem::kFailed, relative, std::strerror(error));
  }
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return true;
  return Refuse(refusal, BelowProblem::kNotRegular, relative,
                S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : kNotRegularFile);
}

bool WriteFileBelow(FolderHandle folder, const char* relative, const void* bytes, size_t length,
                    BelowRefusal& refusal) {
  refusal = BelowRefusal{};
  int holder;
  std::string name;
  const int root = static_cast<int>(folder);
  if (!WalkToHolder(root, relative, true, holder, name, refusal)) return false;
  char reason[kFileErrorSize];
  const bool written =
      ReplaceFileAt(holder, name.c_str(), bytes, length, AT_SYMLINK_NOFOLLOW, reason);
  // The rename lasts once its folder is on disk; best effort, as
  // KeepReplacedFile: the new content is in place already.
  if (written) (void)fsync(holder);
  if (holder != root) (void)close(holder);
  return written || Refuse(refusal, BelowProblem::kFailed, relative, reason);
}

// ---------------------------------------------------------------------------
// Private folders
// ---------------------------------------------------------------------------

bool MakePrivateFolder(const char* base, const char* prefix, char* out, size_t size,
                       char (&reason)[kFileErrorSize]) {
  std::string folder = base;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const long process = static_cast<long>(getpid());
  std::random_device entropy;
  for (int attempt = 0; attempt < kPrivateFolderAttempts; ++attempt) {
    const int needed = std::snprintf(out, size, "%s/%s%ld-%u", folder.c_str(), prefix, process,
                                     static_cast<unsigned>(entropy()));
    if (needed < 0 || static_cast<size_t>(needed) >= size) {
      SetReason(reason, std::strerror(ENAMETOOLONG));
      return false;
    }
    // mkdir makes nothing through a link at the name: it answers EEXIST.
    if (mkdir(out, kPrivateFolderMode) == 0) {
      // The user's umask may have taken the owner's bits away.
      if (chmod(out, kPrivateFolderMode) == 0) return true;
      SetReason(reason, std::strerror(errno));
      (void)rmdir(out);  // empty and just made: nothing is lost
      return false;
    }
    if (errno != EEXIST) {
      SetReason(reason, std::strerror(errno));
      return false;
    }
  }
  SetReason(reason, std::strerror(EEXIST));
  return false;
}

int RemoveLeftoverFolders(const char* base, const char* prefix) {
  const int folder = open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 0;  // no folder, no leftovers
  const int listing = dup(folder);
  DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
  if (entries == nullptr) {
    if (listing >= 0) (void)close(listing);
    (void)close(folder);  // read-only
    return 0;
  }
  const size_t prefixLength = std::strlen(prefix);
  std::vector<std::string> leftovers;
  for (const dirent* entry = readdir(entries); entry != nullptr; entry = readdir(entries)) {
    if (std::strncmp(entry->d_name, prefix, prefixLength) != 0) continue;
    const long process = LeftoverProcess(entry->d_name + prefixLength);
    if (process <= 0 || ProcessRuns(process)) continue;
    struct stat info;
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode) && info.st_uid == geteuid()) leftovers.emplace_back(entry->d_name);
  }
  (void)closedir(entries);  // read-only
  (void)close(folder);
  int removed = 0;
  for (const std::string& name : leftovers) {
    // Below the user's own folder nobody else can plant a link; remove_all
    // takes a link inside for itself and never goes through it.
    std::error_code error;
    std::filesystem::remove_all(std::string(base) + "/" + name, error);
    if (!error) ++removed;
  }
  return removed;
}
