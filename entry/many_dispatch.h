// Writes every form of a run that made many tables: a screen per table, the tidy export,
// the JSON, a sheet section per table, the small multiples, then the notes per table.
#pragma once

#include "console/console.h"
#include "entry/options.h"
#include "entry/run_result.h"

namespace groupstat {

// The exit status, as dispatch gives it.
int dispatch_many(console& con, const run_options& options, const run_result& r);

}  // namespace groupstat
