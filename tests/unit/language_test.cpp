// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Choosing the adventure's language: --lang, then the locale variables in the
// order programs read them, then the platform's own setting, then English.
#include "frame/language.h"

#include <gtest/gtest.h>

namespace {

// Checks the choice of language as a table of inputs, each row giving the option, three locale
// variables and the platform's setting, with null for one that is absent. The values are passed as
// arguments, so the real environment plays no part.
struct Case {
  const char* name;
  const char* option;
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* platform;
  Language expected;
};

TEST(LanguageTest, TheOptionThenTheLocaleThenThePlatform) {
  const Language en = Language::English;
  const Language ja = Language::Japanese;
  // The first variable that is set and not empty decides, even when it does not name Japanese:
  // LC_MESSAGES of C hides a Japanese LANG. Japanese needs the whole language code, so ja,
  // ja_JP.UTF-8 and ja_JP@dict match and jam does not.
  const Case cases[] = {
      {"nothing set", nullptr, nullptr, nullptr, nullptr, nullptr, en},
      {"LANG Japanese", nullptr, nullptr, nullptr, "ja_JP.UTF-8", nullptr, ja},
      {"LANG C.UTF-8", nullptr, nullptr, nullptr, "C.UTF-8", nullptr, en},
      {"LANG plain ja", nullptr, nullptr, nullptr, "ja", nullptr, ja},
      {"LANG with a modifier", nullptr, nullptr, nullptr, "ja_JP@dict", nullptr, ja},
      {"LANG another language", nullptr, nullptr, nullptr, "fr_FR.UTF-8", nullptr, en},
      {"LANG jam is not ja", nullptr, nullptr, nullptr, "jam", nullptr, en},
      {"LC_MESSAGES before LANG", nullptr, nullptr, "C", "ja_JP.UTF-8", nullptr, en},
      {"LC_ALL before both", nullptr, "ja_JP.eucJP", "C", "C", nullptr, ja},
      {"an empty variable is unset", nullptr, "", "", "ja_JP.UTF-8", nullptr, ja},
      {"the option before all", "en", "ja_JP.UTF-8", nullptr, nullptr, nullptr, en},
      {"the option Japanese", "ja", nullptr, nullptr, "C", nullptr, ja},
      {"the platform without variables", nullptr, nullptr, nullptr, nullptr, "ja", ja},
      {"the variables before the platform", nullptr, nullptr, nullptr, "C", "ja", en},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseLanguage(c.option, c.lcAll, c.lcMessages, c.lang, c.platform), c.expected);
  }
}

}  // namespace
