// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The fatal data error.
#include "files/fatal_error.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/console.h"
#include "console/shown_text.h"

namespace {

// ファイルが存在しないため情報の初期化に失敗しました。
constexpr char kLine1[] =
    "\x83t\x83@\x83"
    "C\x83\x8b\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x8f\xee\x95\xf1"
    "\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B";
// ファイルが実行ファイルと同じディレクトリ内にあるか確認してください。
constexpr char kLine2[] =
    "\x83t\x83@\x83"
    "C\x83\x8b\x82\xaa\x8e\xc0\x8ds\x83t\x83@\x83"
    "C\x83\x8b\x82\xc6\x93\xaf\x82\xb6\x83"
    "f\x83"
    "B\x83\x8c\x83N\x83g\x83\x8a\x93\xe0\x82\xc9\x82\xa0\x82\xe9\x82\xa9\x8am\x94"
    "F\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B";
// ファイルが見つからない場合はもう一度ダウンロードしてください。
constexpr char kLine3[] =
    "\x83t\x83@\x83"
    "C\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe7\x82\xc8\x82\xa2\x8f\xea\x8d\x87\x82\xcd"
    "\x82\xe0\x82\xa4\x88\xea\x93x\x83_\x83"
    "E\x83\x93\x83\x8d\x81[\x83h\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B";
//  30 秒後に強制終了しますので手動で閉じないでください。
constexpr char kLine4[] =
    " 30 \x95"
    "b\x8c\xe3\x82\xc9\x8b\xad\x90\xa7\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xcc\x82\xc5\x8e"
    "\xe8\x93\xae\x82\xc5\x95\xc2\x82\xb6\x82\xc8\x82\xa2\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82"
    "\xa2\x81"
    "B";

constexpr const char* kLines[] = {kLine1, kLine2, kLine3, kLine4};

constexpr char kWorldHint[] =
    "kingsgate: start it in a folder that holds a world, or name one: kingsgate WORLD\n";
constexpr size_t kNoteCapacity = 4096;

// The English line: which file, in which folder, and why it could not be opened.
void LeaveMissingFileNote(const char* missingPath, const char* reason) {
  std::error_code error;
  // The folder is named as the user named it, which a terminal must not act on.
  const std::string folder = ShowText(std::filesystem::current_path(error).string());
  char note[kNoteCapacity];
  std::snprintf(note, sizeof note, "kingsgate: cannot open %s in %s%s%s\n", missingPath,
                error ? "the working directory" : folder.c_str(), reason[0] != '\0' ? ": " : "",
                reason);
  LeaveErrorNote(note);
  LeaveErrorNote(kWorldHint);
}

}  // namespace

void FatalDataError(const char* missingPath, const char* reason) {
  for (const char* line : kLines) PutLine(line);

  // The game's screen goes when the process ends; the lines are left for the
  // user's own screen so the message can still be read, and the English line
  // after them says which file is missing where.
  for (const char* line : kLines) {
    LeaveFarewellText(line);
    LeaveFarewellText("\n");
  }
  LeaveMissingFileNote(missingPath, reason);

  // The clock counts whole seconds, so the wait ends more than 29 and at most
  // 30 seconds after it began; it sleeps between looks at the clock.
  const int64_t start = WallClockSeconds();
  while (WallClockSeconds() - start < kFatalWaitSeconds) {
    SleepMilliseconds(kFatalWaitPollMs);
  }
  ExitGame(kFatalExitStatus);
}
