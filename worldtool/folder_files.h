// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A world's files read, and a built world's written, below the folder the
// user gave (tool_files.h), and what the tool says of one it refuses.
#pragma once

#include <string>

#include "worldtool/tool_files.h"

// A folder handle, closed with its holder.
class HeldFolder {
 public:
  HeldFolder() = default;
  explicit HeldFolder(FolderHandle handle) : handle_(handle) {}
  ~HeldFolder() {
    if (handle_ != kNoFolder) CloseFolder(handle_);
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  FolderHandle Get() const { return handle_; }
  bool IsOpen() const { return handle_ != kNoFolder; }
  void Reset(FolderHandle handle) {
    if (handle_ != kNoFolder) CloseFolder(handle_);
    handle_ = handle;
  }

 private:
  FolderHandle handle_ = kNoFolder;
};

// Reads the whole file at `relative` below `folder` into `bytes`, as
// OpenFileBelow opens it. False with the refusal; a read error is kFailed.
bool ReadFileBelow(FolderHandle folder, const std::string& relative, bool followLinks,
                   std::string& bytes, BelowRefusal& refusal);

// Whether the refusal is of a link the tool does not follow (out of the
// folder, in a loop, to nothing) rather than of the file itself.
bool IsRefusedLink(const BelowRefusal& refusal);

// What a refusal met on the way to `relative` below `folder` (as the user
// named it) says, for a message about that file: of the file itself, "a
// link to '../x', which leads out of the source folder src: ..."; of another
// path on the way, that path first, "src/Enemy_Info is a link to ...".
// `what` names the folder's kind ("the source folder"). Every outside text
// in it is shown by ShowText.
std::string RefusalText(const BelowRefusal& refusal, const std::string& folder,
                        const std::string& relative, const char* what);
