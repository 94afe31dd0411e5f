// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The terminal's encoding on POSIX, as the user's locale names it: UTF-8 is
// the presenter's own; any other (EUC-JP, say) is the last step of the
// presenter's conversion, from Unicode through iconv.
#pragma once

#include <iconv.h>

#include "protocol/presenter.h"

// The converter a presenter writes through; owned by whoever owns the presenter.
struct CodesetEncoder {
  iconv_t fromUnicode = reinterpret_cast<iconv_t>(-1);
};

// Sets up `presenter` for a terminal whose encoding is `codeset` (an iconv
// name; null, empty or plain ASCII means UTF-8, which the presenter speaks
// itself). An encoding iconv cannot convert to has no form for any character.
// `encoder` must live as long as the presenter uses it.
void UseTerminalCodeset(Presenter& presenter, CodesetEncoder& encoder, const char* codeset);

// Closes the converter, if any; the presenter must not use it afterwards.
void CloseCodesetEncoder(CodesetEncoder& encoder);
