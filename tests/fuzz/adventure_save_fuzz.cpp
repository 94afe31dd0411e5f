// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the adventure's save reader: the input is the save's text.
// Properties: the line a refused save leaves on standard error holds no
// byte a terminal acts on, whatever the file held, and names the file; a
// save that is read writes back as a text that reads back the same.
#include <cstring>
#include <string>

#include "adventure/adventure_save.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr char kWorld[] = "/w";
constexpr char kFile[] = "/state/kingsgate/w-0123456789abcdef.save";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  RunRecord run;
  SaveRefusal refusal;
  if (!ReadRunText(text, size, kWorld, run, refusal)) {
    fuzz::Check(refusal.problem != SaveProblem::None, "a refusal says why");
    char note[8192];
    for (const char* aside :
         {"/state/kingsgate/w.save.refused-1", static_cast<const char*>(nullptr)}) {
      const size_t length = FormRefusalNote(refusal, kFile, aside, note, sizeof note);
      const std::string line(note, length);
      fuzz::Check(!line.empty() && line.back() == '\n' && line.find('\n') == length - 1,
                  "the note is one line");
      fuzz::Check(fuzz::OnlyText(line), "no byte of the note is one a terminal acts on");
      fuzz::Check(line.find(kFile) != std::string::npos, "the note names the file");
    }
    return 0;
  }
  char written[kSaveTextSize];
  const size_t length = WriteRunText(run, kWorld, written, sizeof written);
  fuzz::Check(length > 0, "a run read writes back");
  RunRecord again;
  fuzz::Check(ReadRunText(written, length, kWorld, again, refusal), "what was written reads");
  char rewritten[kSaveTextSize];
  fuzz::Check(WriteRunText(again, kWorld, rewritten, sizeof rewritten) == length &&
                  std::memcmp(written, rewritten, length) == 0,
              "and reads back the same");
  return 0;
}
