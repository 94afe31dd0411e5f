// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The emulated console screen as an SVG picture: the cells on a character
// grid in the console's colours, kept as text a reader can select and search.
#pragma once

#include <string>

#include "console/screen_buffer.h"

// The top left `columns` by `rows` cells of the screen, with the picture's
// title. Each run of characters in one colour is one text element that
// places every character on its own cells, so the grid holds whatever the
// font's widths; a double-byte character takes two cells.
std::string ScreenPicture(const ScreenBuffer& screen, int columns, int rows,
                          const std::string& title);
