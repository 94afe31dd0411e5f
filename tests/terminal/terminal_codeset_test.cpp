// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The POSIX backend's last step of the presenter's conversion: a terminal
// whose encoding is not UTF-8 gets its own bytes through iconv, and the
// placeholder where its encoding has no form.
#include "terminal/terminal_codeset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/screen_buffer.h"

namespace {

// The text of one present after writing `sjis` at the top-left corner of a
// blank screen, on a terminal of `codeset`.
std::string Shown(const char* codeset, const char* sjis) {
  auto presenter = std::make_unique<Presenter>();
  auto screen = std::make_unique<ScreenBuffer>();
  CodesetEncoder encoder;
  OpenPresenter(*presenter);
  UseTerminalCodeset(*presenter, encoder, codeset);
  ClearScreenBuffer(*screen);
  RenderScreen(*presenter, *screen);
  MoveScreenCursor(*screen, 0, 0);
  WriteToScreen(*screen, sjis, std::string(sjis).size());
  const std::string out(presenter->out, RenderScreen(*presenter, *screen));
  CloseCodesetEncoder(encoder);
  return out;
}

TEST(TerminalCodesetTest, EachEncodingGetsItsOwnBytesOrThePlaceholder) {
  struct Case {
    const char* name;
    const char* codeset;
    const char* sjis;
    std::string shown;
  } cases[] = {
      {"utf-8 kana", "UTF-8", "\x82\xA0", "\x1b[H\xE3\x81\x82"},
      {"ascii locale taken for utf-8", "ANSI_X3.4-1968", "\x82\xA0", "\x1b[H\xE3\x81\x82"},
      {"no name taken for utf-8", "", "\x82\xA0", "\x1b[H\xE3\x81\x82"},
      {"euc-jp kana", "EUC-JP", "\x82\xA0", "\x1b[H\xA4\xA2"},
      {"euc-jp half-width kana", "EUC-JP", "\xB1", "\x1b[H\x8E\xB1"},
      {"euc-jp wave dash", "EUC-JP", "\x81\x60", "\x1b[H\x8F\xA2\xB7"},
      {"latin-1 has no kana", "ISO-8859-1", "\x82\xA0", "\x1b[H??"},
      {"latin-1 keeps ascii", "ISO-8859-1", "a", "\x1b[Ha"},
      {"an encoding iconv does not know", "NO-SUCH-CODESET", "\x82\xA0", "\x1b[H??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.codeset, c.sjis), c.shown);
  }
}

}  // namespace
