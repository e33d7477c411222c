// Writes every form a run asked for from its one result: the screen, the export or the
// worked sheet, then the picture, then the report, then the notes.
#pragma once

#include "console/console.h"
#include "job/options.h"
#include "job/run_result.h"

namespace groupstat {

// Returns the exit status: 1 when output, the picture or the report failed, 3 after the
// sheet or the report of a dialogue whose plain run ends at a fault, else 0.
int dispatch(console& con, const run_options& options, const run_result& r);

}  // namespace groupstat
