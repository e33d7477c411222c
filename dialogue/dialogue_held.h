// The dialogue's figures computed past an arithmetic fault, for an output that shows every
// figure that is defined and says which division failed for the others.
#pragma once

namespace groupstat {

struct dialogue_defined {
    bool si = true, xbar = true, d = true, s2 = true, s = true, cu = true, mod = true;
    // The report of the fault a run without this would have ended with; null when none.
    const char* first_fault = nullptr;
};

// Fills the record's columns and figures in the order of a plain run. A figure whose
// division has no result is left undefined, and so is one computed from it.
dialogue_defined compute_dialogue_held();

}  // namespace groupstat
