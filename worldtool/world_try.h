// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The try command: a world's sources played without touching them.
#pragma once

#include <string>

// Builds the UTF-8 sources in `source` into a fresh private folder below the
// system's temporary folder, checks the result, and, when it has no errors
// (nor warnings, when `strict`), starts the game installed or built beside
// the tool there, in the adventure when asked. Whatever the game saves stays
// in that folder, which is removed once the game has ended, and on every
// other ending it can catch: an interrupt, hangup or request to terminate
// while it builds waits for the folder to go and then ends the tool as it
// would have. A folder a killed run left is removed by the next try. Answers
// the game's exit status, or the build's when it stopped there.
int RunTry(const std::string& source, bool adventure, bool strict, std::string& out,
           std::string& err);
