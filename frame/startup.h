// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The start-up sequence and the key loop.
#pragma once

// Loads the data, draws area 7 and the hero, in the game's fixed order.
void StartUp();
// Hands every key code to HandleKey, waiting for keys without spinning, until
// no more input can come.
void RunKeyLoop();
