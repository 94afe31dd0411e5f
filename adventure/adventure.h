// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure mode: the world played with its battle, growth, pursuit and
// curtain rules brought to life, from the start to the ending.
#pragma once

// The exit status when the world lacks a file the adventure needs.
constexpr int kMissingDataStatus = 1;

// Plays the adventure on the world in the working directory until the player
// quits, declines to start again after a defeat, has seen the ending, or input
// ends; answers the exit status. A missing map file ends the run through the
// fatal data error, as in the plain game.
int RunAdventure();
