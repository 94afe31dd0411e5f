// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The file operations of the platform contract on Windows: reading data
// files, saving whole and cleaning up after a save killed midway, making
// folders, setting a file aside, the program's and the user's folders, and
// the user's language.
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
      return kNoSuchFile;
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
    SetReason(reason, kNoSuchFile);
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

namespace {

// The reason a save failed, in the words the POSIX backend gives for the same
// case where there is one, else the system's own.
void SetWriteFailure(char (&reason)[kFileErrorSize], DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return SetReason(reason, kNoSuchFile);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SetReason(reason, "Permission denied");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SetReason(reason, "No space left on device");
    case ERROR_WRITE_PROTECT:
      return SetReason(reason, "Read-only file system");
    default:
      break;
  }
  wchar_t text[kFileErrorSize];
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, kFileErrorSize, nullptr);
  // The message ends with a line break and often a full stop; a line of a
  // note has neither.
  DWORD end = length;
  while (end > 0 && (text[end - 1] == L'\r' || text[end - 1] == L'\n' || text[end - 1] == L'.' ||
                     text[end - 1] == L' ')) {
    --end;
  }
  text[end] = L'\0';
  if (end == 0 || !NarrowPath(text, reason, kFileErrorSize)) {
    std::snprintf(reason, kFileErrorSize, "Windows error %lu", static_cast<unsigned long>(error));
  }
}

}  // namespace

bool WriteFileAtomically(const char* path, const void* bytes, size_t length,
                         char (&reason)[kFileErrorSize]) {
  wchar_t widePath[kPathCapacity];
  if (!WidePath(path, widePath, kPathCapacity)) {
    SetReason(reason, kNoSuchFile);
    return false;
  }
  // A folder or a device there is not replaced.
  const DWORD existing = GetFileAttributesW(widePath);
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    SetReason(reason, "Is a directory");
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
      SetReason(reason, "File name too long");
      return false;
    }
    file = CreateFileW(wideTemporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      SetWriteFailure(reason, GetLastError());
      return false;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    SetWriteFailure(reason, ERROR_FILE_EXISTS);
    return false;
  }
  bool written = WriteAll(file, static_cast<const char*>(bytes), length) && FlushFileBuffers(file);
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && written) {
    written = false;
    error = GetLastError();
  }
  // Write-through: the rename itself is on the disk when the call returns.
  if (written &&
      !MoveFileExW(wideTemporary, widePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    written = false;
    error = GetLastError();
  }
  if (!written) {
    SetWriteFailure(reason, error);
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

// Windows keeps the user's data and state in the one local folder.
bool UserStateFolder(char* out, size_t size) { return UserDataFolder(out, size); }

bool WorkingFolder(char* out, size_t size) {
  wchar_t path[kPathCapacity];
  // The folder's final path resolves links and junctions; it comes as
  // \\?\C:\..., whose prefix the rest of the game does without.
  HANDLE folder = CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  DWORD length = 0;
  if (folder != INVALID_HANDLE_VALUE) {
    length = GetFinalPathNameByHandleW(folder, path, kPathCapacity, FILE_NAME_NORMALIZED);
    (void)CloseHandle(folder);  // opened for no access: nothing to lose
  }
  constexpr wchar_t kLongPrefix[] = L"\\\\?\\";
  constexpr size_t kLongPrefixLength = sizeof kLongPrefix / sizeof kLongPrefix[0] - 1;
  if (length > kLongPrefixLength && length < kPathCapacity &&
      std::wcsncmp(path, kLongPrefix, kLongPrefixLength) == 0 &&
      path[kLongPrefixLength + 1] == L':') {
    return NarrowPath(path + kLongPrefixLength, out, size);
  }
  // Without it, the working directory as Windows names it.
  length = GetCurrentDirectoryW(kPathCapacity, path);
  return length > 0 && length < kPathCapacity && NarrowPath(path, out, size);
}

bool MakeFolders(const char* path, char (&reason)[kFileErrorSize]) {
  wchar_t widePath[kPathCapacity];
  if (!WidePath(path, widePath, kPathCapacity) || widePath[0] == L'\0') {
    SetReason(reason, kNoSuchFile);
    return false;
  }
  // Each folder from the top down. A drive, a share or a folder that exists
  // refuses to be made; only the last one has to stand at the end.
  for (wchar_t* c = widePath + 1;; ++c) {
    const wchar_t kept = *c;
    if (kept != L'/' && kept != L'\\' && kept != L'\0') continue;
    *c = L'\0';
    (void)CreateDirectoryW(widePath, nullptr);  // judged by the folder standing below
    *c = kept;
    if (kept == L'\0') break;
  }
  const DWORD attributes = GetFileAttributesW(widePath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return true;
  }
  SetReason(reason, attributes == INVALID_FILE_ATTRIBUTES ? OpenFailure(GetLastError())
                                                          : "Not a directory");
  return false;
}

// ---------------------------------------------------------------------------
// Setting a file aside, and what killed saves leave
// ---------------------------------------------------------------------------

bool RenameFile(const char* from, const char* to) {
  wchar_t wideFrom[kPathCapacity];
  wchar_t wideTo[kPathCapacity];
  // Without MOVEFILE_REPLACE_EXISTING a name already taken is refused.
  return WidePath(from, wideFrom, kPathCapacity) && WidePath(to, wideTo, kPathCapacity) &&
         MoveFileExW(wideFrom, wideTo, MOVEFILE_WRITE_THROUGH);
}

namespace {

// The process id in a leftover's name after its "name.new-", when the rest
// is digits, '-' and digits; 0 otherwise.
DWORD LeftoverProcess(const wchar_t* tail) {
  wchar_t* end = nullptr;
  const unsigned long process = std::wcstoul(tail, &end, 10);
  if (end == tail || *tail < L'0' || *tail > L'9' || *end != L'-' || end[1] < L'0' ||
      end[1] > L'9') {
    return 0;
  }
  for (const wchar_t* c = end + 1; *c != L'\0'; ++c) {
    if (*c < L'0' || *c > L'9') return 0;
  }
  return static_cast<DWORD>(process);
}

// Whether a process of that id runs; one that cannot be asked (another
// user's) is taken to.
bool ProcessRuns(DWORD process) {
  if (process == GetCurrentProcessId()) return false;  // this game saves nothing yet
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool runs = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
  (void)CloseHandle(handle);  // a query handle: nothing to lose
  return runs;
}

}  // namespace

int RemoveLeftoverFiles(const char* path) {
  wchar_t prefix[kPathCapacity];
  char pattern[kPathCapacity];
  const int needed = std::snprintf(pattern, sizeof pattern, "%s%s*", path, kTemporarySuffix);
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof pattern ||
      !WidePath(pattern, prefix, kPathCapacity)) {
    return 0;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(prefix, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;  // none, or no folder
  // The pattern without its '*' is the leftovers' path up to the process id;
  // its folder part, up to the last separator, is where they are.
  prefix[std::wcslen(prefix) - 1] = L'\0';
  wchar_t* separator = std::wcsrchr(prefix, L'\\');
  wchar_t* slash = std::wcsrchr(prefix, L'/');
  if (slash > separator) separator = slash;
  const wchar_t* name = separator != nullptr ? separator + 1 : prefix;
  const size_t folderLength = static_cast<size_t>(name - prefix);
  const size_t nameLength = std::wcslen(name);
  int removed = 0;
  do {
    // The search also matches short 8.3 names; only the long name counts.
    if (std::wcsncmp(found.cFileName, name, nameLength) != 0) continue;
    const DWORD process = LeftoverProcess(found.cFileName + nameLength);
    if (process == 0 || ProcessRuns(process)) continue;
    wchar_t leftover[kPathCapacity];
    if (folderLength + std::wcslen(found.cFileName) >= kPathCapacity) continue;
    std::wmemcpy(leftover, prefix, folderLength);
    std::wcscpy(leftover + folderLength, found.cFileName);
    if (DeleteFileW(leftover)) ++removed;
  } while (FindNextFileW(search, &found));
  (void)FindClose(search);  // a search handle: nothing to lose
  return removed;
}

// ---------------------------------------------------------------------------
// The user's language
// ---------------------------------------------------------------------------

bool UserLanguage(char* out, size_t size) {
  // The language the user reads Windows in, as its two- or three-letter code.
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  wchar_t code[kLanguageCodeSize];
  if (GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, code, kLanguageCodeSize) == 0) return false;
  return NarrowPath(code, out, size);
}
