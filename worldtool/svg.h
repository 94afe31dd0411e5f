// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Writing SVG: the document's frame and the few shapes the pictures use, with
// every text escaped so that whatever bytes it holds the document stays
// well-formed XML.
#pragma once

#include <string>

// Text for XML character data or for an attribute in double quotes: UTF-8
// kept, the five markup characters as entities, and everything XML cannot
// carry or no screen shows (control characters, bytes that are no UTF-8,
// surrogates, U+FFFE and U+FFFF) as U+FFFD, the replacement character.
std::string XmlText(const std::string& utf8);

// The opening of a document `width` by `height` pixels on a white ground,
// with its title (shown by browsers and read by screen readers), its style
// sheet and the font family its text inherits.
std::string SvgStart(int width, int height, const std::string& title, const std::string& style,
                     const std::string& fontFamily);
std::string SvgEnd();

// Shapes in one class of the style sheet.
std::string SvgRect(int x, int y, int width, int height, const std::string& cls);
std::string SvgCircle(int cx, int cy, int r, const std::string& cls);
// Text at (x, y), with an optional fill colour; `text` is UTF-8.
std::string SvgText(int x, int y, const std::string& cls, const std::string& text,
                    const std::string& fill = "");
// One text element that puts each character at its own x: `xs` holds the
// places, separated by blanks, one for each character of `text`.
std::string SvgPlacedText(const std::string& xs, int y, const std::string& cls,
                          const std::string& text);
