// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The browser backend's own part of the file operations: the page's folders,
// the user's language, and a replaced file in the user's folder copied into IndexedDB so that it
// outlives the tab.
#include <emscripten.h>

#include <cstdio>

#include "console/device.h"
#include "posix/posix_files.h"

namespace {

// Where the page mounts the user's own folder, kept in the browser's
// IndexedDB (web/site/page.js mounts it under the same name before the game
// starts). Everything the game keeps for the player goes below it.
constexpr char kUserFolder[] = "/user";

// Copies the user's folder as it is now into IndexedDB and returns once that
// is done; false when the browser would not keep it (storage refused).
EM_ASYNC_JS(int, PageKeepFiles, (), { return (await Module.page.keepFiles()) ? 1 : 0; });

}  // namespace

bool ExecutableFolder(char* /*out*/, size_t /*size*/) {
  return false;  // the program is a page's script: it has no folder of its own
}

bool UserDataFolder(char* out, size_t size) {
  const int needed = std::snprintf(out, size, "%s", kUserFolder);
  return needed >= 0 && static_cast<size_t>(needed) < size;
}

// The page keeps one folder for the player: the adventure's saves go there
// too, and so outlive the tab.
bool UserStateFolder(char* out, size_t size) { return UserDataFolder(out, size); }

// Emscripten's runtime sets LANG from the browser's first language before the
// game starts, and main reads it as on any POSIX system.
bool UserLanguage(char* /*out*/, size_t /*size*/) { return false; }

// Whatever the path, the whole user's folder is copied: only what changed
// there is written, and the page's other files (the world it fetched) live in
// memory only, being the page's, not the player's.
void KeepReplacedFile(const char* /*path*/) {
  if (PageKeepFiles() == 0) {
    std::fputs("kingsgate: this browser did not keep the save (its storage is not available)\n",
               stderr);
  }
}
