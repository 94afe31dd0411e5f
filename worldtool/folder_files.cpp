// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Reading below a folder, and the words for what was refused.
#include "worldtool/folder_files.h"

#include <cstdio>

#include "console/shown_text.h"
#include "worldtool/world_files.h"

namespace {

// Reads a whole file below an open folder and puts a refusal into words for a message. The two
// halves meet in BelowRefusal: its problem picks the sentence, and its path decides whether that
// sentence must first name another path. A failed read is reported through the same fields as a
// failed open, so a caller can treat both alike.
constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

bool ReadFileBelow(FolderHandle folder, const std::string& relative, bool followLinks,
                   std::string& bytes, BelowRefusal& refusal) {
  bytes.clear();
  const FileHandle file = OpenFileBelow(folder, relative.c_str(), followLinks, refusal);
  if (file == kNoFile) return false;
  char chunk[kReadChunk];
  ptrdiff_t got;
  while ((got = ReadFromFile(file, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<size_t>(got));
  }
  CloseFileForReading(file);
  // The loop ends on 0 at the end of the file and on a negative count after a read error; in the
  // second case `bytes` still holds what was read before it.
  if (got == 0) return true;
  refusal.problem = BelowProblem::kFailed;
  // With the path set to `relative` itself, RefusalText leaves the path out and gives just the
  // reason.
  std::snprintf(refusal.at, sizeof refusal.at, "%s", relative.c_str());
  std::snprintf(refusal.reason, sizeof refusal.reason, "a read error");
  return false;
}

bool IsRefusedLink(const BelowRefusal& refusal) {
  return refusal.problem == BelowProblem::kLinkLeaves ||
         refusal.problem == BelowProblem::kLinkLoop ||
         refusal.problem == BelowProblem::kLinkDangles || refusal.problem == BelowProblem::kLink;
}

std::string RefusalText(const BelowRefusal& refusal, const std::string& folder,
                        const std::string& relative, const char* what) {
  const bool itself = relative == refusal.at;
  const std::string path = ShownPath(folder, refusal.at);
  const std::string subject = itself ? "" : path + " is ";
  const std::string link = "'" + ShowText(refusal.link) + "'";
  switch (refusal.problem) {
    case BelowProblem::kLinkLeaves:
      // An empty link text leaves nothing to quote, so the sentence speaks of a path instead.
      return subject +
             (refusal.link[0] != '\0' ? "a link to " + link + ", which leads" : "a path") +
             " out of " + what + " " + ShowText(folder) +
             ": the world tool follows no link out of the folder it is given";
    case BelowProblem::kLinkLoop:
      return subject + "a link in a loop: it leads on to links without end";
    case BelowProblem::kLinkDangles:
      return subject + "a link to " + link + ", which leads to nothing";
    case BelowProblem::kLink:
      return subject + "a link, which the world tool does not write through";
    case BelowProblem::kNotRegular:
      return subject + "not a regular file";
    case BelowProblem::kNotFolder:
      return subject + "not a folder";
    case BelowProblem::kMissing:
      return subject + "not there";
    // These two have no sentence of their own: the words come from `reason`, after a colon when
    // another path is named first.
    case BelowProblem::kNone:
    case BelowProblem::kFailed:
      break;
  }
  return (itself ? "" : path + ": ") + ShowText(refusal.reason);
}
