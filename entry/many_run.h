// The reading of a run that makes many tables: every FILE's records, a table per field and
// group (or FILE), the groups of a field in the classes they share.
#pragma once

#include "base/outcome.h"
#include "console/console.h"
#include "entry/options.h"
#include "entry/run_result.h"

namespace groupstat {

// Reads the FILEs in order (they were found openable before), each with its own header.
outcome<run_result> read_many_run(console& con, const run_options& options);

}  // namespace groupstat
