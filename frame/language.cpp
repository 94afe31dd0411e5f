// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Choosing the adventure's language, the way programs read the locale.
#include "frame/language.h"

#include <cstring>
#include <string>

// Turns a locale name or an option's code into a Language by table lookup, trying sources in order
// of precedence; "ja_JP.UTF-8" is looked up as "ja".
Language LanguageOfLocale(const char* locale) {
  const std::string code(locale, std::strcspn(locale, "_.@"));
  Language language = Language::English;
  return LanguageOfCode(code.c_str(), language) ? language : Language::English;
}

Language ChooseLanguage(const char* option, const char* lcAll, const char* lcMessages,
                        const char* lang, const char* platform) {
  Language language = Language::English;
  if (option != nullptr && LanguageOfCode(option, language)) return language;
  for (const char* locale : {lcAll, lcMessages, lang}) {
    // The first non-empty variable decides even when its language is unknown: LC_ALL=C with
    // LANG=ja_JP gives English.
    if (locale != nullptr && locale[0] != '\0') return LanguageOfLocale(locale);
  }
  if (platform != nullptr) return LanguageOfLocale(platform);
  return Language::English;
}
