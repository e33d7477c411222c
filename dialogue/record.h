// The dialogue's one statistics record, the global `x` that its procedures fill in stages.
#pragma once

#include "stats/dialogue_table.h"

namespace groupstat {

extern tesu_type x;

// Puts the record back as at process start. Only what the last run filled is cleared, its
// nbaze classes up to their ndata: a run touches a small part of the 2.6 MB record.
void reset_record();

}  // namespace groupstat
