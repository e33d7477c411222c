// The dialogue's note after the result, for what the user would otherwise never learn.
#pragma once

#include "stats/dialogue_table.h"

namespace groupstat {

struct console;

// Observations that lay in no class: how many, and the first values.
void note_unfiled(console& con, const unfiled_type& unfiled);

}  // namespace groupstat
