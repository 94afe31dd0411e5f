// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's run record.
#include "adventure/adventure_state.h"

AdventureState gAdventure;

void ResetAdventure() { gAdventure = AdventureState{}; }
