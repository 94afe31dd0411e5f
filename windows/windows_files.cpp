// The file operations of the platform contract on Windows.
#include <windows.h>
// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>

#include "console/device.h"

namespace {

constexpr size_t kPathCapacity = 512;
constexpr char kTemporarySuffix[] = ".new";
// The largest piece one WriteFile call is given.
constexpr size_t kMaxWriteBytes = 1 << 30;

// A path as the wide-character calls take it, in the code page the C
// runtime's fopen reads the same path in, so both name one file.
bool WidePath(const char* path, wchar_t* out, int capacity) {
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, out, capacity) > 0;
}

// A wide path as the narrow one the rest of the game uses, in the same code
// page; false where a character has no form there or it does not fit.
bool NarrowPath(const wchar_t* path, char* out, size_t size) {
  BOOL defaulted = FALSE;
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, out,
                                   static_cast<int>(size), nullptr, &defaulted);
  return length > 0 && !defaulted;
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

bool WriteFileAtomically(const char* path, const void* bytes, size_t length) {
  char temporary[kPathCapacity];
  int needed = std::snprintf(temporary, sizeof temporary, "%s%s", path, kTemporarySuffix);
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof temporary) return false;
  wchar_t widePath[kPathCapacity];
  wchar_t wideTemporary[kPathCapacity];
  if (!WidePath(path, widePath, kPathCapacity) ||
      !WidePath(temporary, wideTemporary, kPathCapacity)) {
    return false;
  }

  HANDLE file = CreateFileW(wideTemporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = WriteAll(file, static_cast<const char*>(bytes), length);
  written = FlushFileBuffers(file) && written;
  written = CloseHandle(file) && written;
  // Write-through: the rename itself is on the disk when the call returns.
  if (!written ||
      !MoveFileExW(wideTemporary, widePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Best effort: a temporary file left behind is overwritten by the next save.
    (void)DeleteFileW(wideTemporary);
    return false;
  }
  return true;
}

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
