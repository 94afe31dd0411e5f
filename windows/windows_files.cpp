// The file operations of the platform contract on Windows: reading data
// files, saving whole, and the program's and the user's folders.
#include <windows.h>
// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>

#include "console/device.h"

namespace {

constexpr size_t kPathCapacity = 512;
constexpr char kTemporarySuffix[] = ".new-";
// Names tried for the new file before a save gives up.
constexpr unsigned kTemporaryAttempts = 100;
// The largest piece one ReadFile or WriteFile call is given.
constexpr size_t kMaxWriteBytes = 1 << 30;

// A path as the wide-character calls take it. The game's narrow paths are
// UTF-8, as the C++ library's are on Windows, so every folder name has one.
bool WidePath(const char* path, wchar_t* out, int capacity) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, out, capacity) > 0;
}

// A wide path as the narrow one the rest of the game uses; false where it
// does not fit, or holds half a surrogate pair, which no UTF-8 can name.
bool NarrowPath(const wchar_t* path, char* out, size_t size) {
  return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path, -1, out, static_cast<int>(size),
                             nullptr, nullptr) > 0;
}

bool WriteAll(HANDLE file, const char* bytes, size_t length) {
  while (length > 0) {
    DWORD piece = static_cast<DWORD>(length < kMaxWriteBytes ? length : kMaxWriteBytes);
    DWORD written = 0;
    if (!WriteFile(file, bytes, piece, &written, nullptr) || written == 0) return false;
    bytes += written;
    length -= written;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

namespace {

// The reason of a failed open, in the words the POSIX backend gives for the
// same case, so the data error reads alike on both.
const char* OpenFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "Permission denied";
    default:
      return "Cannot be opened";
  }
}

void SetReason(char (&reason)[kFileErrorSize], const char* text) {
  std::snprintf(reason, kFileErrorSize, "%s", text);
}

}  // namespace

FileHandle OpenFileForReading(const char* path, char (&reason)[kFileErrorSize]) {
  wchar_t widePath[kPathCapacity];
  if (!WidePath(path, widePath, kPathCapacity)) {
    SetReason(reason, "No such file or directory");
    return kNoFile;
  }
  // Backup semantics let a folder open too, so it is named as one; opening a
  // device or a pipe never waits, and reading is refused before it could.
  HANDLE file =
      CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetReason(reason, OpenFailure(GetLastError()));
    return kNoFile;
  }
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  if (disk && GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return reinterpret_cast<FileHandle>(file);
  }
  SetReason(reason, disk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                        ? "Is a directory"
                        : "Not a regular file");
  (void)CloseHandle(file);  // opened for reading only: nothing to lose
  return kNoFile;
}

ptrdiff_t ReadFromFile(FileHandle file, void* buffer, size_t size) {
  DWORD piece = static_cast<DWORD>(size < kMaxWriteBytes ? size : kMaxWriteBytes);
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, piece, &got, nullptr)) return -1;
  return static_cast<ptrdiff_t>(got);
}

void CloseFileForReading(FileHandle file) {
  (void)CloseHandle(reinterpret_cast<HANDLE>(file));  // read only: nothing to lose
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

bool WriteFileAtomically(const char* path, const void* bytes, size_t length) {
  wchar_t widePath[kPathCapacity];
  if (!WidePath(path, widePath, kPathCapacity)) return false;
  // A folder or a device there is not replaced.
  const DWORD existing = GetFileAttributesW(widePath);
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }

  // A new file of a name no other has: CREATE_NEW never opens a leftover or
  // follows a link planted under the name.
  wchar_t wideTemporary[kPathCapacity];
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < kTemporaryAttempts && file == INVALID_HANDLE_VALUE;
       ++attempt) {
    char temporary[kPathCapacity];
    int needed = std::snprintf(temporary, sizeof temporary, "%s%s%lu-%u", path, kTemporarySuffix,
                               GetCurrentProcessId(), attempt);
    if (needed < 0 || static_cast<size_t>(needed) >= sizeof temporary ||
        !WidePath(temporary, wideTemporary, kPathCapacity)) {
      return false;
    }
    file = CreateFileW(wideTemporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = WriteAll(file, static_cast<const char*>(bytes), length);
  written = FlushFileBuffers(file) && written;
  written = CloseHandle(file) && written;
  // Write-through: the rename itself is on the disk when the call returns.
  if (!written ||
      !MoveFileExW(wideTemporary, widePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    (void)DeleteFileW(wideTemporary);  // refused, it stays: nothing better to do
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------

bool ExecutableFolder(char* out, size_t size) {
  wchar_t path[MAX_PATH * 4];
  DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  // Zero is a failure; a full buffer means the path was cut.
  if (length == 0 || length >= sizeof path / sizeof path[0]) return false;
  wchar_t* separator = std::wcsrchr(path, L'\\');
  if (separator == nullptr) return false;
  *separator = L'\0';
  return NarrowPath(path, out, size);
}

bool UserDataFolder(char* out, size_t size) {
  wchar_t* folder = nullptr;
  bool found = SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr,
                                              &folder)) &&
               NarrowPath(folder, out, size);
  CoTaskMemFree(folder);  // takes null as well, for a failed call
  return found;
}
