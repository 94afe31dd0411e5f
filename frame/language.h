// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The language the adventure speaks: --lang when given, else the user's
// locale, else the platform's own notion of the user's language.
#pragma once

#include "adventure/adventure_texts.h"

// The language of a locale name such as "ja_JP.UTF-8", "en_GB" or "C": the
// code before any '_', '.' or '@' when a table speaks it, else English.
Language LanguageOfLocale(const char* locale);

// --lang's code when given; else the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty, as a locale; else the platform's language code
// (device.h: UserLanguage), null when it has none; else English. The
// arguments are the values as found, null for one unset.
Language ChooseLanguage(const char* option, const char* lcAll, const char* lcMessages,
                        const char* lang, const char* platform);
