// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Which folder the game reads its world from: the one named on the command
// line, the working directory, or the user's own copy of the installed world.
// Folders are named as the platform contract names paths (UTF-8 on Windows),
// and shown in the system's own separator style.
#pragma once

#include <string>

// Changes into the world's folder. With `named`, that folder. Without, the
// working directory stays when it holds map_form/ (even a world missing
// files: the data error then says which); a working directory without one
// plays the user's copy of the installed world, made on first start. With
// nothing installed the working directory stays too. A copy follows the
// installed world: made anew when a newer one is installed and the player
// never changed the copy, kept with a one-line notice (once for each
// installed world) when the player did. False after one line on stderr when
// a folder cannot be entered or the copy cannot be made.
bool EnterWorldFolder(const char* named);
// The same choice with the installed world and the user's copy given (empty:
// none installed, no data folder).
bool EnterWorldFolder(const char* named, const std::string& installed, const std::string& own);

// For --reset-world: makes the user's copy of the installed world anew, as
// at a first start. A copy holding changes of the player's is set aside
// beside it as world.kept-N (saying so in one line on stderr), never
// deleted. False after one line on stderr when nothing is installed or the
// copy cannot be made.
bool ResetUserWorld();
// The same with the installed world and the user's copy given.
bool ResetUserWorld(const std::string& installed, const std::string& own);

// The installed world's folder; empty when none is installed.
std::string InstalledWorldFolder();
// Where the user's copy of the installed world lives, made or not; empty
// when the user has no data folder.
std::string UserWorldFolder();
