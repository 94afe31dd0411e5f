// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The link and open commands: a world folder as a link to the game's page,
// and the world a link holds as a new folder.
#pragma once

#include <string>

// The page a link opens when none is named: the game's page of the site
// tools/build-web makes, to be put after the site's own address.
inline constexpr char kDefaultLinkPage[] = "index.html";

// Checks the world in `folder` and, without errors, writes the link that
// plays it (in the adventure when asked) on the page `page` to `out`, one
// line. A world with errors gets its report on `err` and no link. Answers
// the exit status.
int RunLink(const std::string& folder, bool adventure, const std::string& page, std::string& out,
            std::string& err);

// Writes the world the link `link` holds (a whole link, its fragment, or "-"
// to read it from standard input) into the new folder `folder`, then checks
// it. A link that is not a world's, or holds anything a world never has, is
// refused with one line on `err` before anything is written; so is a folder
// that exists already. Answers the exit status.
int RunOpen(const std::string& link, const std::string& folder, std::string& out, std::string& err);
