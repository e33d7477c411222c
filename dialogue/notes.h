// The dialogue's note after the result, for what the user would otherwise never learn.
#pragma once

#include <string>

#include "stats/dialogue_table.h"

namespace groupstat {

struct console;

// Observations that lay in no class: how many, and the first values.
void note_unfiled(console& con, const unfiled_type& unfiled);

// The same note as text, for the report.
std::string unfiled_note(const unfiled_type& unfiled);

}  // namespace groupstat
