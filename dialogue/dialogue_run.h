// What one run of the dialogue keeps beside its record, passed to whatever needs it.
#pragma once

#include "console/console.h"
#include "dialogue/value_slots.h"
#include "stats/dialogue_table.h"

namespace groupstat {

// Messages for skipped tokens and refused numbers: shown so far, and not shown.
struct skip_counts {
    int messages = 0;
    long long skipped_more = 0;
    long long refused_more = 0;
    bool tokens = false;  // a token that is no whole number was skipped, with a message or not
};

struct dialogue_run {
    explicit dialogue_run(console& c) : con(c) {}
    console& con;
    // Where each filed value stands in its class's list. A value is filed only in the first
    // class that contains it, so one table serves every class.
    value_slots data_slot;
    unfiled_type unfiled;
    skip_counts skipped;
    bool hinted = false;  // the hint to the data modes was given
};

}  // namespace groupstat
