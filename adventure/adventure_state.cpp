// The adventure mode's state record.
#include "adventure/adventure_state.h"

AdventureState gAdventure;

void ResetAdventure() {
  gAdventure = AdventureState{};
  gAdventure.pending.kind = kNoFoe;
}
