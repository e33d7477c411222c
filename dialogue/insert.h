// Filing the dialogue's observations into its classes, as they are entered.
#pragma once

#include "dialogue/dialogue_run.h"
#include "dialogue/record.h"

namespace groupstat {

// Files one observation into the first class whose closed interval contains it,
// or reports it on the console when no class does.
void insert(dialogue_run& run, int16 data);

// The k-th observation of the run (from 0): counted in the sum, the smallest and the
// biggest, and filed. Every input form gives its observations through here.
void take_observation(dialogue_run& run, int k, int16 data);

}  // namespace groupstat
