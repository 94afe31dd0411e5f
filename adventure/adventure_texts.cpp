// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The list of the adventure's text tables, and the language in use.
#include "adventure/adventure_texts.h"

#include <cstring>

namespace {

// In Language order: a new language adds its table here.
const AdventureTexts* const kTables[kLanguageCount] = {&kEnglishTexts, &kJapaneseTexts};

Language gLanguage = Language::English;

}  // namespace

const AdventureTexts& Texts() { return *kTables[static_cast<int>(gLanguage)]; }

void SetAdventureLanguage(Language language) { gLanguage = language; }

bool LanguageOfCode(const char* code, Language& language) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (std::strcmp(code, kTables[i]->code) == 0) {
      language = static_cast<Language>(i);
      return true;
    }
  }
  return false;
}
