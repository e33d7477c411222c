// The dialogue's computations, in the one order every run follows: the class columns,
// then R, Xbar, D, S2, S, CU and Mo, into the record.
#pragma once

#include "dialogue/dialogue_run.h"
#include "stats/dialogue_table.h"

namespace groupstat {

// How a division without a result is met: a plain run ends at the first (arith_fault goes
// to the caller); the worked sheet holds it, leaves that figure and those computed from
// it undefined, and goes on.
enum class fault_handling { end_run, hold };

// Fills the record's columns and figures, using up the run's data_slot. The square root's
// domain errors go to the run's console, held runs writing only those a plain run would
// have written.
dialogue_figures compute_dialogue(dialogue_run& run, fault_handling faults);

}  // namespace groupstat
